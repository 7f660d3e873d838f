/*
 * Makes values straight inside the variant and reads them back through accessors that test the
 * kind first. No accessor converts: AsDouble on an Integer throws TypeMismatch, so a caller must
 * know the kind before it asks.
 */
#include "data/values/Value.h"

#include "data/errors/RuntimeError.h"

namespace data {

namespace {

// Never returning is what lets the accessors end in this call with no return statement after it.
[[noreturn]] void WrongKind(const char* wanted) {
  throw RuntimeError(ErrorNumber::TypeMismatch, std::string("Type mismatch: the value is not ") + wanted + ".");
}

}  // namespace

Value Value::Null() { return Value(std::in_place_type<NullTag>); }
Value Value::Integer(std::int64_t v) { return Value(std::in_place_type<std::int64_t>, v); }
Value Value::Double(double v) { return Value(std::in_place_type<double>, v); }
Value Value::Boolean(bool v) { return Value(std::in_place_type<bool>, v); }
Value Value::Text(std::string utf8) { return Value(std::in_place_type<std::string>, std::move(utf8)); }
Value Value::Text(const char* utf8, std::size_t bytes) {
  // Starts Empty, then has its string made from exactly `bytes` bytes, so a NUL inside the text is
  // kept.
  Value v;
  v.storage_.emplace<std::string>(utf8, bytes);
  return v;
}

Value Value::Date(DateTime v) { return Value(std::in_place_type<DateTime>, v); }

std::int64_t Value::AsInteger() const {
  if (auto p = std::get_if<std::int64_t>(&storage_)) return *p;
  WrongKind("an integer");
}

double Value::AsDouble() const {
  if (auto p = std::get_if<double>(&storage_)) return *p;
  WrongKind("a floating-point number");
}

bool Value::AsBoolean() const {
  if (auto p = std::get_if<bool>(&storage_)) return *p;
  WrongKind("a yes/no value");
}

const std::string& Value::AsText() const {
  if (auto p = std::get_if<std::string>(&storage_)) return *p;
  WrongKind("text");
}

const DateTime& Value::AsDate() const {
  if (auto p = std::get_if<DateTime>(&storage_)) return *p;
  WrongKind("a date");
}

}  // namespace data
