/*
 * Orders two values and matches text against wildcard patterns. Both work byte by byte and fold
 * case through Lower, which changes only A to Z, so letters outside ASCII must agree exactly.
 */
#include "data/values/ValueOrder.h"

#include <tuple>

namespace data {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so UTF-8 bytes from 0x80 up sort after ASCII even where char is
    // signed.
    const auto x = static_cast<unsigned char>(Lower(a[i])), y = static_cast<unsigned char>(Lower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins the other, the shorter comes first: "ab" before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class T>
int Sign(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool IsNumber(const Value& v) { return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Double; }
double AsNumber(const Value& v) {
  return v.kind() == Value::Kind::Integer ? static_cast<double>(v.AsInteger()) : v.AsDouble();
}

}  // namespace

std::optional<int> CompareValues(const Value& a, const Value& b) {
  using Kind = Value::Kind;
  if (a.IsNull() || b.IsNull() || a.IsEmpty() || b.IsEmpty()) return std::nullopt;
  // Integers are compared before the mixed case below because a double cannot tell
  // 9007199254740993 from 9007199254740992.
  if (a.kind() == Kind::Integer && b.kind() == Kind::Integer) return Sign(a.AsInteger(), b.AsInteger());
  if (IsNumber(a) && IsNumber(b)) return Sign(AsNumber(a), AsNumber(b));
  if (a.kind() != b.kind()) return std::nullopt;
  switch (a.kind()) {
    case Kind::Text: return CompareText(a.AsText(), b.AsText());
    case Kind::Boolean: return Sign(a.AsBoolean(), b.AsBoolean());
    case Kind::DateTime: {
      const DateTime &x = a.AsDate(), &y = b.AsDate();
      return Sign(std::tie(x.year, x.month, x.day, x.hour, x.minute, x.second),
                  std::tie(y.year, y.month, y.day, y.hour, y.minute, y.second));
    }
    default: return std::nullopt;
  }
}

bool MatchesPattern(std::string_view text, std::string_view pattern) {
  // Greedy match with backtracking to the last wildcard: linear in practice.
  std::size_t t = 0, p = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      // The last wildcard takes one more byte and matching restarts behind it. For "abbd" against
      // "*bd", the try at the first b fails on the second b, `resume` becomes 2, and "bd" then
      // matches.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '%')) ++p;
  // Wildcards left over stand for an empty run; another leftover character means no match, so "ab"
  // fits "ab*" but not "abc".
  return p == pattern.size();
}

}  // namespace data
