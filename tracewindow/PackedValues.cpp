#include "tracewindow/PackedValues.h"

#include <cstdint>
#include <algorithm>
#include <cstring>

namespace tracewindow {

namespace {

using Kind = data::Value::Kind;

template <class T>
void Put(std::string& out, T v) {
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  out.append(bytes, sizeof v);
}

template <class T>
T Take(std::string_view& in) {
  T v{};
  if (in.size() < sizeof v) {
    in = {};
    return v;
  }
  std::memcpy(&v, in.data(), sizeof v);
  in.remove_prefix(sizeof v);
  return v;
}

void PutDate(std::string& out, const data::DateTime& d) {
  Put<std::int16_t>(out, static_cast<std::int16_t>(d.year));
  const char parts[] = {static_cast<char>(d.month), static_cast<char>(d.day), static_cast<char>(d.hour),
                        static_cast<char>(d.minute), static_cast<char>(d.second)};
  out.append(parts, sizeof parts);
}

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

}  // namespace

std::string PackValues(const std::vector<data::Value>& values) {
  std::size_t bytes = values.size() * 9;
  for (const data::Value& v : values)
    if (v.kind() == Kind::Text) bytes += v.AsText().size();
  std::string out;
  out.reserve(bytes);
  for (const data::Value& v : values) {
    out.push_back(static_cast<char>(v.kind()));
    switch (v.kind()) {
      case Kind::Empty:
      case Kind::Null: break;
      case Kind::Integer: Put(out, v.AsInteger()); break;
      case Kind::Double: Put(out, v.AsDouble()); break;
      case Kind::Boolean: out.push_back(v.AsBoolean() ? 1 : 0); break;
      case Kind::Text:
        Put(out, static_cast<std::uint32_t>(v.AsText().size()));
        out.append(v.AsText());
        break;
      case Kind::DateTime: PutDate(out, v.AsDate()); break;
    }
  }
  return out;
}

std::vector<data::Value> UnpackValues(std::string_view in) {
  std::vector<data::Value> values;
  while (!in.empty()) {
    const auto kind = static_cast<Kind>(in.front());
    in.remove_prefix(1);
    switch (kind) {
      case Kind::Empty: values.emplace_back(); break;
      case Kind::Null: values.push_back(data::Value::Null()); break;
      case Kind::Integer: values.push_back(data::Value::Integer(Take<std::int64_t>(in))); break;
      case Kind::Double: values.push_back(data::Value::Double(Take<double>(in))); break;
      case Kind::Boolean: values.push_back(data::Value::Boolean(Take<char>(in) != 0)); break;
      case Kind::Text: {
        const std::size_t length = Take<std::uint32_t>(in);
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
