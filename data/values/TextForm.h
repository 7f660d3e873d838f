#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/values/Value.h"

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

// A value in its text form; Null and Empty give "". Numbers keep every
// digit: a floating-point value is written with the fewest digits that read
// back as exactly the same number.
std::string ToText(const Value& v, const TextForm& form = CurrentTextForm());
// The same text appended to `out`, for writers that build one long text.
void AppendText(const Value& v, std::string& out, const TextForm& form = CurrentTextForm());

// Reads text in the form back into a value of the given kind (Integer,
// Double, Boolean, DateTime or Text), so that FromText(ToText(v)) == v.
// Surrounding blanks are ignored except for Text. Dates need a four-digit
// year and may be written in the form's order or as YYYY-MM-DD, with an
// optional time of day. Gives nullopt, and a reason in `problem`, when the
// text is no such value.
std::optional<Value> FromText(std::string_view text, Value::Kind kind, const TextForm& form = CurrentTextForm(),
                              std::string* problem = nullptr);

// A date in the form: the form's order and separator, day and month with two
// digits, the year with four; a time of day only when it is not midnight.
std::string DateToText(const DateTime& d, const TextForm& form = CurrentTextForm());
void AppendDateText(const DateTime& d, std::string& out, const TextForm& form = CurrentTextForm());

// Whether the date is a real calendar date with a real time of day.
bool IsValidDateTime(const DateTime& d) noexcept;

}  // namespace data
