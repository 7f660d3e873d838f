#include "data/trace/SqlWithLiterals.h"

#include <charconv>
#include <cmath>

#include "data/values/ValueCodec.h"
#include "data/engine/SqlScanner.h"

namespace data::trace {

namespace {

std::string QuotedText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string RealLiteral(double v) {
  // The forms the engine reads back as infinity; it stores no NaN (it binds one as NULL).
  if (std::isnan(v)) return "NULL";
  if (std::isinf(v)) return v > 0 ? "9e999" : "-9e999";
  char buf[64];
  const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  std::string out(buf, end);
  // "2" would read as an integer: keep it a real, as it was bound.
  if (out.find_first_of(".e") == std::string::npos) out += ".0";
  return out;
}

}  // namespace

std::string SqlLiteral(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return "NULL";
    case Value::Kind::Integer: return std::to_string(value.AsInteger());
    case Value::Kind::Double: return RealLiteral(value.AsDouble());
    case Value::Kind::Boolean: return value.AsBoolean() ? "TRUE" : "FALSE";
    case Value::Kind::Text: return QuotedText(value.AsText());
    case Value::Kind::DateTime: return QuotedText(CanonicalDateText(value.AsDate(), false));
  }
  return "NULL";
}

namespace {

// Each engine's marks: SQLite's ?NNN and bare ?, the server's $N.
template <class Values>
std::string WithLiterals(std::string_view sql, const Values& values) {
  std::string out;
  out.reserve(sql.size() + values.size() * 8);
  std::size_t highest = 0;  // a bare `?` takes the number after the highest used so far
  engine::SqlScanner scanner(sql);
  for (engine::SqlScanner::Piece piece; scanner.Next(piece);) {
    if (piece.kind != engine::SqlScanner::Piece::Kind::Parameter) {
      out.append(piece.text);
      continue;
    }
    const std::size_t number = piece.text.size() == 1 ? highest + 1 : piece.number;
    if (number > highest) highest = number;
    if (number >= 1 && number <= values.size()) out += SqlLiteral(values[number - 1]);
    else out.append(piece.text);
  }
  return out;
}

}  // namespace

std::string SqlWithLiterals(std::string_view sql, std::span<const Value> values) { return WithLiterals(sql, values); }

std::string SqlWithLiterals(std::string_view sql, const EventValues& values) { return WithLiterals(sql, values); }

}  // namespace data::trace
