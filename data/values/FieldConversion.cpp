/*
 * Converts a value to the kind its column holds, or throws with the reason it does not fit.
 * ConvertForColumn picks a converter by the kind of the value, and that converter picks the result
 * by the kind of the column. Whatever ends up as text for a column goes through CheckedText, and
 * every refusal goes through Refuse. The converters return a new value and change nothing they are
 * given, so a throw leaves the caller's data as it was.
 */
#include "data/values/FieldConversion.h"

#include <cmath>
#include <limits>
#include <string>

#include "data/values/QuotedForMessage.h"
#include "data/errors/RuntimeError.h"
#include "data/values/Utf8.h"

namespace data {

namespace {

// Does not return, so the cases that end in it neither fall through nor need a return. Text is
// quoted and shortened for the message; other values are written in the C form, whatever form the
// caller converts with.
[[noreturn]] void Refuse(const Value& value, const ColumnInfo& column, const std::string& why) {
  const std::string shown = value.kind() == Value::Kind::Text ? QuotedForMessage(value.AsText()) : ToText(value, TextForm::C());
  throw RuntimeError(ErrorNumber::MultipleStepErrors, "The value " + shown + " cannot be written to the field \"" +
                                                          column.name + "\": " + why + ". The field keeps its value.");
}

std::string KindName(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return "a whole number";
    case ColumnKind::Double: return "a number";
    case ColumnKind::Boolean: return "a yes/no value";
    case ColumnKind::Date: return "a date";
    case ColumnKind::Text:
    case ColumnKind::Other: break;
  }
  return "text";
}

Value::Kind ValueKindFor(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Integer: return Value::Kind::Integer;
    case ColumnKind::Double: return Value::Kind::Double;
    case ColumnKind::Boolean: return Value::Kind::Boolean;
    case ColumnKind::Date: return Value::Kind::DateTime;
    case ColumnKind::Text:
    case ColumnKind::Other: break;
  }
  return Value::Kind::Text;
}

// `original` is what the message shows and `text` what is stored; they differ when a number or
// date has been written out. The size counts characters, not bytes: an "é" takes two bytes but
// counts once, and the integer 12345 is refused by a VARCHAR(4).
Value CheckedText(const Value& original, std::string text, const ColumnInfo& column) {
  const auto characters = Utf8CharacterCount(text);
  if (!characters) Refuse(original, column, "it is not valid text (it must be UTF-8 without NUL characters)");
  if (column.definedSize > 0 && *characters > static_cast<std::size_t>(column.definedSize))
    Refuse(original, column, "it has " + std::to_string(*characters) + " characters and the field holds at most " +
                                 std::to_string(column.definedSize));
  return Value::Text(std::move(text));
}

Value FromTextFor(const Value& value, const ColumnInfo& column, const TextForm& form) {
  const std::string& text = value.AsText();
  // Checked before the kinds part ways, so malformed text gets this reason in a date or number
  // column too, not a complaint about its form.
  if (!Utf8CharacterCount(text)) Refuse(value, column, "it is not valid text (it must be UTF-8 without NUL characters)");
  if (column.kind == ColumnKind::Text || column.kind == ColumnKind::Other) return CheckedText(value, text, column);
  std::string problem;
  auto converted = FromText(text, ValueKindFor(column.kind), form, &problem);
  if (!converted) {
    // Blank text fails to convert to any of these kinds; this replaces the parser's reason, which
    // would speak of separators or patterns, with a plainer one.
    if (text.find_first_not_of(" \t") == std::string::npos) problem = "an empty text is not " + KindName(column.kind);
    Refuse(value, column, problem);
  }
  return *converted;
}

Value FromIntegerFor(const Value& value, const ColumnInfo& column, const TextForm& form) {
  const std::int64_t n = value.AsInteger();
  switch (column.kind) {
    case ColumnKind::Integer:
    case ColumnKind::Other: return value;
    case ColumnKind::Double: {
      const double d = static_cast<double>(n);
      // The number must survive the way to double and back: 9007199254740993 becomes
      // 9007199254740992 and is refused. The first test comes first because the largest integers
      // round up to 2^63, and casting that back to 64 bits would be undefined.
      if (d >= 9223372036854775808.0 || static_cast<std::int64_t>(d) != n)
        Refuse(value, column, "the number has more digits than the field keeps");
      return Value::Double(d);
    }
    case ColumnKind::Boolean:
      // -1 counts as true beside 1. The sign is lost: the value becomes a Boolean, which an
      // integer column later receives as 1.
      if (n == 0 || n == 1 || n == -1) return Value::Boolean(n != 0);
      Refuse(value, column, "it is not a yes/no value");
    case ColumnKind::Text: return CheckedText(value, ToText(value, form), column);
    case ColumnKind::Date: break;
  }
  Refuse(value, column, "a number is not a date");
}

Value FromDoubleFor(const Value& value, const ColumnInfo& column, const TextForm& form) {
  const double d = value.AsDouble();
  // Infinities and NaN stop here for every kind of column, text ones included, so the cases below
  // compare and cast finite numbers.
  if (!std::isfinite(d)) Refuse(value, column, std::isnan(d) ? "it is not a number" : "the number is out of range");
  switch (column.kind) {
    case ColumnKind::Double:
    case ColumnKind::Other: return value;
    case ColumnKind::Integer:
      // The lower bound is included and the upper one is not: -2^63 fits a 64-bit integer, 2^63 is
      // one too many. The range is tested before the cast, which would be undefined outside it.
      if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
        return Value::Integer(static_cast<std::int64_t>(d));
      Refuse(value, column, "it is not a whole number");
    case ColumnKind::Boolean:
      if (d == 0 || d == 1 || d == -1) return Value::Boolean(d != 0);
      Refuse(value, column, "it is not a yes/no value");
    case ColumnKind::Text: return CheckedText(value, ToText(value, form), column);
    case ColumnKind::Date: break;
  }
  Refuse(value, column, "a number is not a date");
}

Value FromBooleanFor(const Value& value, const ColumnInfo& column, const TextForm& form) {
  const bool b = value.AsBoolean();
  switch (column.kind) {
    case ColumnKind::Boolean:
    case ColumnKind::Other: return value;
    case ColumnKind::Integer: return Value::Integer(b ? 1 : 0);
    case ColumnKind::Double: return Value::Double(b ? 1 : 0);
    case ColumnKind::Text: return CheckedText(value, ToText(value, form), column);
    case ColumnKind::Date: break;
  }
  Refuse(value, column, "a yes/no value is not a date");
}

Value FromDateFor(const Value& value, const ColumnInfo& column, const TextForm& form) {
  // Tested before the column's kind, so an impossible day such as 30 February is not written out
  // into a text column either.
  if (!IsValidDateTime(value.AsDate())) Refuse(value, column, "there is no such day or time");
  switch (column.kind) {
    case ColumnKind::Date:
    case ColumnKind::Other: return value;
    case ColumnKind::Text: return CheckedText(value, ToText(value, form), column);
    default: break;
  }
  Refuse(value, column, "a date is not " + KindName(column.kind));
}

}  // namespace

Value ConvertForColumn(const Value& value, const ColumnInfo& column, const TextForm& form) {
  switch (value.kind()) {
    case Value::Kind::Empty:
    // Empty and Null both become Null before the column is looked at; whether the column allows
    // null is not decided here.
    case Value::Kind::Null: return Value::Null();
    case Value::Kind::Text: return FromTextFor(value, column, form);
    case Value::Kind::Integer: return FromIntegerFor(value, column, form);
    case Value::Kind::Double: return FromDoubleFor(value, column, form);
    case Value::Kind::Boolean: return FromBooleanFor(value, column, form);
    case Value::Kind::DateTime: return FromDateFor(value, column, form);
  }
  return Value::Null();
}

}  // namespace data
