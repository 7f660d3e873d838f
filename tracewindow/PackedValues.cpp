/*
 * Packs a list of values into one run of bytes and reads it back. Each value is a byte for its
 * kind and then what that kind needs, nothing for Empty and Null. A caller either measures with
 * PackedBytes and writes with PackValuesAt, or lets PackValuesWithin do both value by value.
 * PackedSize, PackOne and UnpackValues must agree on every kind, or all that follows a value is
 * misread. No count is stored, so the caller keeps the length, and numbers lie in the machine's
 * own byte order.
 */
#include "tracewindow/PackedValues.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace tracewindow {

namespace {

using Kind = data::Value::Kind;

template <class T>
T Take(std::string_view& in) {
  T v{};
  // Input cut short gives zero and is emptied, which also ends the loop in UnpackValues.
  if (in.size() < sizeof v) {
    in = {};
    return v;
  }
  // Copied, not read through a pointer of type T, because a number may start at any byte.
  std::memcpy(&v, in.data(), sizeof v);
  in.remove_prefix(sizeof v);
  return v;
}

// Two bytes for the year and one for each of five fields, without a struct's padding; WriteDate
// and TakeDate must keep to this size and to the same order.
constexpr std::size_t kDateBytes = sizeof(std::int16_t) + 5;

data::DateTime TakeDate(std::string_view& in) {
  data::DateTime d;
  d.year = Take<std::int16_t>(in);
  d.month = Take<std::int8_t>(in);
  d.day = Take<std::int8_t>(in);
  d.hour = Take<std::int8_t>(in);
  d.minute = Take<std::int8_t>(in);
  d.second = Take<std::int8_t>(in);
  return d;
}

// What a value takes after its kind. Text and whole numbers, what a send
// binds, are read in place, without a call that checks the kind again.
std::size_t PackedSize(const data::Value& v) {
  // A length of four bytes, then the letters: "abc" takes 7, and 8 with its kind.
  if (const std::string* text = v.TextIf()) return sizeof(std::uint32_t) + text->size();
  switch (v.kind()) {
    case Kind::Integer: return sizeof(std::int64_t);
    case Kind::Double: return sizeof(double);
    case Kind::Boolean: return 1;
    case Kind::DateTime: return kDateBytes;
    default: return 0;
  }
}

template <class T>
char* Write(char* at, T v) {
  std::memcpy(at, &v, sizeof v);
  return at + sizeof v;
}

char* WriteDate(char* at, const data::DateTime& d) {
  at = Write<std::int16_t>(at, static_cast<std::int16_t>(d.year));
  *at++ = static_cast<char>(d.month);
  *at++ = static_cast<char>(d.day);
  *at++ = static_cast<char>(d.hour);
  *at++ = static_cast<char>(d.minute);
  *at++ = static_cast<char>(d.second);
  return at;
}

// The values of a live event are lent one by one, a kept list's lie in a row.
template <class Values>
std::size_t BytesOf(const Values& values) noexcept {
  std::size_t bytes = 0;
  for (const data::Value& v : values) bytes += 1 + PackedSize(v);
  return bytes;
}

// Writes a value after its kind; text and whole numbers, what a send binds,
// are read in place.
char* PackOne(char* at, const data::Value& v) noexcept {
  *at++ = static_cast<char>(v.kind());
  if (const std::string* text = v.TextIf()) {
    at = Write(at, static_cast<std::uint32_t>(text->size()));
    std::memcpy(at, text->data(), text->size());
    return at + text->size();
  }
  if (const std::int64_t* number = v.IntegerIf()) return Write(at, *number);
  // Whole numbers and text have returned by now, and Empty and Null are told by their kind alone.
  switch (v.kind()) {
    case Kind::Empty:
    case Kind::Null:
    case Kind::Integer:
    case Kind::Text: break;
    case Kind::Double: at = Write(at, v.AsDouble()); break;
    case Kind::Boolean: *at++ = v.AsBoolean() ? 1 : 0; break;
    case Kind::DateTime: at = WriteDate(at, v.AsDate()); break;
  }
  return at;
}

template <class Values>
char* PackAt(char* at, const Values& values) noexcept {
  for (const data::Value& v : values) at = PackOne(at, v);
  return at;
}

}  // namespace

std::size_t PackedBytes(std::span<const data::Value> values) noexcept { return BytesOf(values); }
std::size_t PackedBytes(const data::trace::EventValues& values) noexcept { return BytesOf(values); }
// Neither overload checks for room: at least PackedBytes(values) bytes must be free at the start.
// What comes back points just past the last byte written.
char* PackValuesAt(char* at, std::span<const data::Value> values) noexcept { return PackAt(at, values); }
char* PackValuesAt(char* at, const data::trace::EventValues& values) noexcept { return PackAt(at, values); }

char* PackValuesWithin(char* at, const char* end, const data::trace::EventValues& values) noexcept {
  for (const data::Value& v : values) {
    // Values before the one that does not fit are already written when this gives up: with 10
    // bytes free, an Integer takes 9 and a Boolean, needing 2, ends it. The caller must count none
    // of those bytes as used, as EventLog::Append does by moving its mark only on success.
    if (static_cast<std::size_t>(end - at) < 1 + PackedSize(v)) return nullptr;
    at = PackOne(at, v);
  }
  return at;
}

std::string PackValues(std::span<const data::Value> values) {
  std::string out(PackedBytes(values), '\0');
  PackValuesAt(out.data(), values);
  return out;
}

std::vector<data::Value> UnpackValues(std::string_view in) {
  std::vector<data::Value> values;
  while (!in.empty()) {
    const auto kind = static_cast<Kind>(in.front());
    in.remove_prefix(1);
    // A byte that matches no kind adds no value, and reading goes on at the next byte.
    switch (kind) {
      case Kind::Empty: values.emplace_back(); break;
      case Kind::Null: values.push_back(data::Value::Null()); break;
      case Kind::Integer: values.push_back(data::Value::Integer(Take<std::int64_t>(in))); break;
      case Kind::Double: values.push_back(data::Value::Double(Take<double>(in))); break;
      case Kind::Boolean: values.push_back(data::Value::Boolean(Take<char>(in) != 0)); break;
      case Kind::Text: {
        const std::size_t length = Take<std::uint32_t>(in);
        // Held to what is left, so a stored length of 10 with 4 bytes remaining gives a text of 4
        // and ends the reading.
        const std::size_t size = std::min(length, in.size());
        values.push_back(data::Value::Text(in.data(), size));
        in.remove_prefix(size);
        break;
      }
      case Kind::DateTime: values.push_back(data::Value::Date(TakeDate(in))); break;
    }
  }
  return values;
}

}  // namespace tracewindow
