// The desktop's locale decides how dates and numbers are shown and read
// back; the form always keeps a four-digit year.
#include <gtest/gtest.h>

#include "app/DesktopTextForm.h"
#include "data/values/TextForm.h"

namespace {

using Order = data::TextForm::DateOrder;

struct LocaleCase {
  const char* locale;
  Order order;
  char dateSeparator;
  char decimalSeparator;
  const char* birthDate;  // 17 February 1984 as the learner sees it
};

// Day 17 cannot be a month, so a swapped day and month cannot pass for another valid date, and
// February written as 02 shows that the leading zero is kept.
const LocaleCase kLocales[] = {
    {"sr_Latn_RS", Order::DayMonthYear, '.', ',', "17.02.1984"},
    {"en_US", Order::MonthDayYear, '/', '.', "02/17/1984"},
    {"de_DE", Order::DayMonthYear, '.', ',', "17.02.1984"},
    {"en_GB", Order::DayMonthYear, '/', '.', "17/02/1984"},
    {"C", Order::YearMonthDay, '-', '.', "1984-02-17"},
};

TEST(DesktopTextForm, FollowsTheLocaleAndKeepsFourDigitYears) {
  const data::Value birthDate = data::Value::Date(data::DateTime{1984, 2, 17});
  for (const auto& c : kLocales) {
    SCOPED_TRACE(c.locale);
    const data::TextForm form = app::TextFormFor(QLocale(c.locale));
    EXPECT_EQ(form.dateOrder, c.order);
    EXPECT_EQ(form.dateSeparator, c.dateSeparator);
    EXPECT_EQ(form.decimalSeparator, c.decimalSeparator);
    const std::string shown = data::ToText(birthDate, form);
    EXPECT_EQ(shown, c.birthDate);
    // The text is read back with the form that wrote it: 02/17/1984 taken day first would ask for
    // month 17.
    EXPECT_EQ(data::FromText(shown, data::Value::Kind::DateTime, form), birthDate);
    // The number's text is not compared; writing and reading must only agree, so that 1234.5
    // survives whichever decimal separator the locale has.
    EXPECT_EQ(data::FromText(data::ToText(data::Value::Double(1234.5), form), data::Value::Kind::Double, form),
              data::Value::Double(1234.5));
  }
}

}  // namespace
