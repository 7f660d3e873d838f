/*
 * Turns values into text and text into values by the separators, date order and yes/no words of a
 * TextForm. FromText trims the text and passes it to one reader per kind; each returns nothing on
 * failure and leaves its reason in `problem` when the caller asked for one. Dates are read in
 * steps: the calendar part, then an optional time, then a check that such a day exists. ToText and
 * AppendText go the other way, sharing AppendDateText for dates. One form, kept in FormInUse, is
 * shared by the whole process.
 */
#include "data/values/TextForm.h"

#include <array>
#include <charconv>
#include <cmath>

#include "data/values/AsciiCase.h"

namespace data {

namespace {

// A local static, built as the C form on first use, so it is ready even for code that runs during
// the initialisation of other globals.
TextForm& FormInUse() {
  static TextForm form = TextForm::C();
  return form;
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

void Say(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
}

// Appends n with at least `width` digits, zero-padded. Dates are written for
// every row a chapter shows, so this avoids formatting through printf.
// The magnitude is taken as unsigned, so that even INT_MIN has one.
void AppendPadded(std::string& out, int n, int width) {
  // A minus sign takes one place of the width: -5 with width 4 becomes "-005".
  unsigned magnitude = static_cast<unsigned>(n);
  if (n < 0) {
    out += '-';
    magnitude = 0u - magnitude;
    --width;
  }
  // Digits come out last first and are written back in reverse. The do loop runs once even for 0,
  // which so gets its one digit.
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  for (int i = count; i < width; ++i) out += '0';
  while (count > 0) out += digits[--count];
}

std::string DoubleToText(double d, char decimalSeparator) {
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), d);
  std::string text(buf.data(), ec == std::errc() ? end : buf.data());
  for (char& c : text)
    if (c == '.') c = decimalSeparator;
  return text;
}

// An unsigned number of exactly 1..maxDigits digits (exactly `digits` when given).
std::optional<int> Digits(std::string_view s, std::size_t minDigits, std::size_t maxDigits) {
  // Besides refusing empty pieces, the upper limit keeps the sum from overflowing: callers pass at
  // most 9 digits, and 999999999 fits an int.
  if (s.size() < minDigits || s.size() > maxDigits) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Splits at `separator` into exactly `count` pieces.
template <std::size_t count>
std::optional<std::array<std::string_view, count>> Split(std::string_view s, char separator) {
  std::array<std::string_view, count> parts;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = s.find(separator);
    if (i + 1 == count) {
      if (at != std::string_view::npos) return std::nullopt;
      parts[i] = s;
    } else {
      if (at == std::string_view::npos) return std::nullopt;
      parts[i] = s.substr(0, at);
      s.remove_prefix(at + 1);
    }
  }
  return parts;
}

std::string DatePattern(const TextForm& form) {
  const std::string sep(1, form.dateSeparator);
  switch (form.dateOrder) {
    case TextForm::DateOrder::DayMonthYear: return "DD" + sep + "MM" + sep + "YYYY";
    case TextForm::DateOrder::MonthDayYear: return "MM" + sep + "DD" + sep + "YYYY";
    case TextForm::DateOrder::YearMonthDay: break;
  }
  return "YYYY" + sep + "MM" + sep + "DD";
}

// Reads the three numbers without judging them: 31.02.2024 passes here and is refused by
// ReadDate's check. `d` is written to just before success, so a failed attempt leaves it alone.
bool ReadCalendarDate(std::string_view text, const TextForm& form, DateTime& d, std::string* problem) {
  const std::string pattern = DatePattern(form);
  // Where the parts are separated by dots the date is often closed by one
  // too ("20.05.1987."): it says nothing more.
  if (form.dateSeparator == '.' && text.size() > 1 && text.back() == '.') text.remove_suffix(1);
  // YYYY-MM-DD is accepted in every form: a four-digit year first is never ambiguous.
  if (auto iso = Split<3>(text, '-'); iso && (*iso)[0].size() == 4) {
    // If a part is not made of digits, or is too long, the text goes on to the form's own order
    // below, which then gives the reason.
    auto y = Digits((*iso)[0], 4, 4), m = Digits((*iso)[1], 1, 2), dd = Digits((*iso)[2], 1, 2);
    if (y && m && dd) {
      d.year = *y, d.month = *m, d.day = *dd;
      return true;
    }
  }
  auto parts = Split<3>(text, form.dateSeparator);
  if (!parts) {
    Say(problem, "it is not a date written as " + pattern);
    return false;
  }
  std::string_view day, month, year;
  switch (form.dateOrder) {
    case TextForm::DateOrder::DayMonthYear: day = (*parts)[0], month = (*parts)[1], year = (*parts)[2]; break;
    case TextForm::DateOrder::MonthDayYear: month = (*parts)[0], day = (*parts)[1], year = (*parts)[2]; break;
    case TextForm::DateOrder::YearMonthDay: year = (*parts)[0], month = (*parts)[1], day = (*parts)[2]; break;
  }
  // The year may have up to 9 digits here so that "20.5.87" gets past this test and is told about
  // the four-digit year, not about the whole pattern.
  auto y = Digits(year, 1, 9), m = Digits(month, 1, 2), dd = Digits(day, 1, 2);
  if (!y || !m || !dd) {
    Say(problem, "it is not a date written as " + pattern);
    return false;
  }
  if (year.size() != 4) {
    Say(problem, "the year must have four digits (" + pattern + ")");
    return false;
  }
  d.year = *y, d.month = *m, d.day = *dd;
  return true;
}

bool ReadTimeOfDay(std::string_view text, const TextForm& form, DateTime& d, std::string* problem) {
  // A colon is accepted in every form, but one text cannot mix the two: if the form's separator
  // occurs anywhere, it is the one to split at.
  const char sep = text.find(form.timeSeparator) != std::string_view::npos ? form.timeSeparator : ':';
  // Seconds start at 0 and the others without a value, so "9:05" is complete while text that
  // splits into neither three nor two pieces fails below. Minutes and seconds need both digits:
  // "9:5" is refused.
  std::optional<int> h, m, s = 0;
  if (auto three = Split<3>(text, sep)) {
    h = Digits((*three)[0], 1, 2), m = Digits((*three)[1], 2, 2), s = Digits((*three)[2], 2, 2);
  } else if (auto two = Split<2>(text, sep)) {
    h = Digits((*two)[0], 1, 2), m = Digits((*two)[1], 2, 2);
  }
  if (!h || !m || !s) {
    Say(problem, "the time of day is not written as HH" + std::string(1, form.timeSeparator) + "MM" +
                     std::string(1, form.timeSeparator) + "SS");
    return false;
  }
  d.hour = *h, d.minute = *m, d.second = *s;
  return true;
}

std::optional<Value> ReadDate(std::string_view text, const TextForm& form, std::string* problem) {
  DateTime d{};
  // A date without a time means midnight; ReadTimeOfDay overwrites these when a time follows.
  d.hour = d.minute = d.second = 0;
  const std::size_t blank = text.find(' ');
  const std::string_view datePart = text.substr(0, blank);
  if (!ReadCalendarDate(datePart, form, d, problem)) return std::nullopt;
  // Trimmed again, as several blanks may stand between date and time. FromText has already removed
  // those at the ends, so a blank found here has something after it.
  if (blank != std::string_view::npos && !ReadTimeOfDay(Trimmed(text.substr(blank + 1)), form, d, problem))
    return std::nullopt;
  if (!IsValidDateTime(d)) {
    Say(problem, "there is no such day or time");
    return std::nullopt;
  }
  return Value::Date(d);
}

std::optional<Value> ReadInteger(std::string_view text, std::string* problem) {
  // from_chars takes a minus sign but no plus, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Asked before the other failures, since a number out of range is still well formed and deserves
  // its own reason.
  if (ec == std::errc::result_out_of_range) {
    Say(problem, "the number is too large");
    return std::nullopt;
  }
  // from_chars stops at the first character it cannot use and reports success, so "12a" is caught
  // by `end` falling short of the text's end.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    Say(problem, "it is not a whole number");
    return std::nullopt;
  }
  return Value::Integer(n);
}

std::optional<Value> ReadDouble(std::string_view text, const TextForm& form, std::string* problem) {
  std::string plain(text);
  if (!plain.empty() && plain.front() == '+') plain.erase(0, 1);
  // Set when a dot or comma is met that is not the form's separator. With a comma as separator
  // "1,5" becomes "1.5" and reads as 1.5, while "1.5" is refused instead of being taken for a
  // number, and "1.234,5" is refused too: there is no grouping of thousands.
  bool foreignDot = false;
  for (char& c : plain) {
    if (c == form.decimalSeparator) c = '.';
    else if (c == '.' || c == ',') foreignDot = true;
  }
  double d = 0;
  auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), d);
  if (ec == std::errc::result_out_of_range) {
    Say(problem, "the number is out of range");
    return std::nullopt;
  }
  // from_chars also reads "nan" as a number, hence the last test.
  if (foreignDot || plain.empty() || ec != std::errc() || end != plain.data() + plain.size() || std::isnan(d)) {
    Say(problem, std::string("it is not a number (the decimal separator is '") + form.decimalSeparator + "')");
    return std::nullopt;
  }
  // "inf" and "infinity" read as infinities, which no column can hold as a number.
  if (std::isinf(d)) {
    Say(problem, "the number is out of range");
    return std::nullopt;
  }
  return Value::Double(d);
}

// The form's words match in either case for ASCII letters; "1" and "0" are understood in every
// form.
std::optional<Value> ReadBoolean(std::string_view text, const TextForm& form, std::string* problem) {
  if (EqualsIgnoringCase(text, form.trueText) || text == "1") return Value::Boolean(true);
  if (EqualsIgnoringCase(text, form.falseText) || text == "0") return Value::Boolean(false);
  Say(problem, "it is neither " + form.trueText + " nor " + form.falseText);
  return std::nullopt;
}

}  // namespace

TextForm TextForm::C() { return TextForm{}; }

// The reference is to the shared form itself: a later SetCurrentTextForm shows through references
// obtained earlier.
const TextForm& CurrentTextForm() { return FormInUse(); }
void SetCurrentTextForm(const TextForm& form) { FormInUse() = form; }

bool IsValidDateTime(const DateTime& d) noexcept {
  // The month is checked before it is used as an index into kDays below.
  if (d.year < 1 || d.year > 9999 || d.month < 1 || d.month > 12 || d.day < 1) return false;
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // By the Gregorian rule 1900 is no leap year, 2000 and 2024 are.
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  const int days = kDays[d.month - 1] + (d.month == 2 && leap ? 1 : 0);
  return d.day <= days && d.hour >= 0 && d.hour < 24 && d.minute >= 0 && d.minute < 60 && d.second >= 0 &&
         d.second < 60;
}

std::string DateToText(const DateTime& d, const TextForm& form) {
  std::string text;
  // Room for a four-digit year's date and time, 19 characters, without growing.
  text.reserve(20);
  AppendDateText(d, text, form);
  return text;
}

// Adds to what `text` already holds, so a caller can build a row in one string.
void AppendDateText(const DateTime& d, std::string& text, const TextForm& form) {
  struct Part {
    int value, width;
  };
  using Order = TextForm::DateOrder;
  const std::array<Part, 3> date =
      form.dateOrder == Order::DayMonthYear   ? std::array<Part, 3>{{{d.day, 2}, {d.month, 2}, {d.year, 4}}}
      : form.dateOrder == Order::MonthDayYear ? std::array<Part, 3>{{{d.month, 2}, {d.day, 2}, {d.year, 4}}}
                                              : std::array<Part, 3>{{{d.year, 4}, {d.month, 2}, {d.day, 2}}};
  const auto write = [&text](const std::array<Part, 3>& parts, char separator) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i > 0) text += separator;
      AppendPadded(text, parts[i].value, parts[i].width);
    }
  };
  write(date, form.dateSeparator);
  // Midnight is left out, and ReadDate takes a missing time as midnight, so the value survives
  // being written and read back.
  if (d.hour != 0 || d.minute != 0 || d.second != 0) {
    text += ' ';
    write({{{d.hour, 2}, {d.minute, 2}, {d.second, 2}}}, form.timeSeparator);
  }
}

std::string ToText(const Value& v, const TextForm& form) {
  switch (v.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return {};
    case Value::Kind::Integer: return std::to_string(v.AsInteger());
    case Value::Kind::Double: return DoubleToText(v.AsDouble(), form.decimalSeparator);
    case Value::Kind::Boolean: return v.AsBoolean() ? form.trueText : form.falseText;
    case Value::Kind::Text: return v.AsText();
    case Value::Kind::DateTime: return DateToText(v.AsDate(), form);
  }
  return {};
}

// Gives the same text as ToText, but adds the frequent kinds straight to `out` without a string in
// between. Empty and Null add nothing.
void AppendText(const Value& v, std::string& out, const TextForm& form) {
  switch (v.kind()) {
    case Value::Kind::Integer: {
      // Enough for the longest 64-bit integer, 20 characters with its sign.
      char digits[24];
      const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v.AsInteger());
      out.append(digits, ec == std::errc() ? end : digits);
      return;
    }
    case Value::Kind::Text: out += v.AsText(); return;
    case Value::Kind::DateTime: AppendDateText(v.AsDate(), out, form); return;
    default: out += ToText(v, form); return;
  }
}

std::optional<Value> FromText(std::string_view text, Value::Kind kind, const TextForm& form, std::string* problem) {
  // Text is kept as it stands, blanks at both ends included; the other kinds are read from the
  // trimmed text.
  if (kind == Value::Kind::Text) return Value::Text(std::string(text));
  const std::string_view t = Trimmed(text);
  switch (kind) {
    case Value::Kind::Integer: return ReadInteger(t, problem);
    case Value::Kind::Double: return ReadDouble(t, form, problem);
    case Value::Kind::Boolean: return ReadBoolean(t, form, problem);
    case Value::Kind::DateTime: return ReadDate(t, form, problem);
    case Value::Kind::Empty: return Value();
    case Value::Kind::Null: return Value::Null();
    case Value::Kind::Text: break;
  }
  return Value::Text(std::string(text));
}

}  // namespace data
