#include "data/trace/SqlWithLiterals.h"

#include <charconv>
#include <cmath>

#include "data/ValueCodec.h"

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

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Where a quoted text, a quoted name or a comment that begins at `at` ends
// (just past it); `at` itself when none begins there.
std::size_t SkipQuotedOrComment(std::string_view sql, std::size_t at) {
  const char c = sql[at];
  if (c == '\'' || c == '"' || c == '`' || c == '[') {
    const char close = c == '[' ? ']' : c;
    std::size_t i = at + 1;
    while (i < sql.size()) {
      if (sql[i] == close) {
        // A doubled quote stands for itself; brackets have no such escape.
        if (close != ']' && i + 1 < sql.size() && sql[i + 1] == close) {
          i += 2;
          continue;
        }
        return i + 1;
      }
      ++i;
    }
    return sql.size();
  }
  if (c == '-' && at + 1 < sql.size() && sql[at + 1] == '-') {
    const std::size_t end = sql.find('\n', at);
    return end == std::string_view::npos ? sql.size() : end;
  }
  if (c == '/' && at + 1 < sql.size() && sql[at + 1] == '*') {
    const std::size_t end = sql.find("*/", at + 2);
    return end == std::string_view::npos ? sql.size() : end + 2;
  }
  return at;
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

std::string SqlWithLiterals(std::string_view sql, std::span<const Value> values) {
  std::string out;
  out.reserve(sql.size() + values.size() * 8);
  std::size_t highest = 0;  // a bare `?` takes the number after the highest used so far
  std::size_t i = 0;
  while (i < sql.size()) {
    const std::size_t skipped = SkipQuotedOrComment(sql, i);
    if (skipped != i) {
      out.append(sql.substr(i, skipped - i));
      i = skipped;
      continue;
    }
    if (sql[i] != '?') {
      out += sql[i++];
      continue;
    }
    std::size_t end = i + 1;
    while (end < sql.size() && IsDigit(sql[end])) ++end;
    std::size_t number = highest + 1;
    if (end > i + 1) {
      number = 0;
      for (std::size_t k = i + 1; k < end && number <= values.size(); ++k) number = number * 10 + (sql[k] - '0');
    }
    if (number > highest) highest = number;
    if (number >= 1 && number <= values.size()) {
      out += SqlLiteral(values[number - 1]);
    } else {
      out.append(sql.substr(i, end - i));
    }
    i = end;
  }
  return out;
}

}  // namespace data::trace
