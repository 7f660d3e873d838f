#pragma once

#include <string>

#include "data/Value.h"

namespace data {

// How values are written as text and read back from text: the user's locale
// form. The program sets it once at start-up from the desktop's locale; tests
// fix it. Dates always carry a four-digit year so that a date shown in a box
// and written back unchanged is the same date.
struct TextForm {
  enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
  DateOrder dateOrder = DateOrder::YearMonthDay;
  char dateSeparator = '-';
  char timeSeparator = ':';
  char decimalSeparator = '.';
  std::string trueText = "True";
  std::string falseText = "False";

  static TextForm C();  // ISO dates, '.' decimals
};

// The process-wide form used by Field values shown as text.
const TextForm& CurrentTextForm();
void SetCurrentTextForm(const TextForm& form);

// A value in its text form; Null and Empty give "".
std::string ToText(const Value& v, const TextForm& form = CurrentTextForm());

}  // namespace data
