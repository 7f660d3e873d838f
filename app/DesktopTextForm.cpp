/*
 * Derives date order and separator from the locale's short date pattern and lays them, with the
 * decimal separator, over the plain C form.
 */
#include "app/DesktopTextForm.h"

namespace app {

namespace {

using Order = data::TextForm::DateOrder;

Order DateOrderOf(const QString& format) {
  const auto day = format.indexOf('d'), month = format.indexOf('M'), year = format.indexOf('y');
  // The first letter of each part decides: in "M/d/yy" the month is at 0 and the day at 2, so the
  // month leads. A part missing from the pattern has index -1.
  if (year >= 0 && (day < 0 || year < day) && (month < 0 || year < month)) return Order::YearMonthDay;
  if (month >= 0 && day >= 0 && month < day) return Order::MonthDayYear;
  return Order::DayMonthYear;
}

char DateSeparatorOf(const QString& format) {
  for (const QChar c : format)
    if (!c.isLetter() && !c.isSpace() && c.unicode() < 128) return static_cast<char>(c.unicode());
  return '-';
}

}  // namespace

data::TextForm TextFormFor(const QLocale& locale) {
  // A desktop without a locale of its own gets the plain ISO form.
  if (locale.language() == QLocale::C) return data::TextForm::C();
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  data::TextForm form = data::TextForm::C();
  form.dateOrder = DateOrderOf(format);
  form.dateSeparator = DateSeparatorOf(format);
  const QString decimal = locale.decimalPoint();
  // A decimal point that is not one ASCII character does not fit the char field, so the C form's
  // own stays.
  if (decimal.size() == 1 && decimal[0].unicode() < 128) form.decimalSeparator = static_cast<char>(decimal[0].unicode());
  return form;
}

void UseDesktopTextForm() { data::SetCurrentTextForm(TextFormFor(QLocale::system())); }

}  // namespace app
