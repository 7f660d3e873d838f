#include "data/engine/SqlScanner.h"

namespace data::engine {

namespace {

bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) noexcept {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The most a parameter's number may be read to; a longer run of digits stays one mark.
constexpr std::size_t kHighestNumber = 1'000'000;

}  // namespace

std::size_t SqlScanner::QuotedEnd(std::size_t at) const noexcept {
  const std::string_view s = sql_;
  const char c = s[at];
  const bool bracketLike = quoting_.backticksAndBrackets && (c == '`' || c == '[');
  if (c == '\'' || c == '"' || bracketLike) {
    const char close = c == '[' ? ']' : c;
    for (std::size_t i = at + 1; i < s.size(); ++i)
      if (s[i] == close) {
        // A doubled quote stands for itself; brackets have no such escape.
        if (close != ']' && i + 1 < s.size() && s[i + 1] == close) ++i;
        else return i + 1;
      }
    return s.size();
  }
  if (c == '-' && at + 1 < s.size() && s[at + 1] == '-') {
    const std::size_t end = s.find('\n', at);
    return end == std::string_view::npos ? s.size() : end + 1;
  }
  if (c == '/' && at + 1 < s.size() && s[at + 1] == '*') {
    const std::size_t end = s.find("*/", at + 2);
    return end == std::string_view::npos ? s.size() : end + 2;
  }
  // $tag$ ... $tag$; a tag never starts with a digit, which makes $1 a parameter.
  if (c == '$' && quoting_.dollarQuotes && (at + 1 >= s.size() || !IsDigit(s[at + 1]))) {
    std::size_t i = at + 1;
    while (i < s.size() && IsWordChar(s[i])) ++i;
    if (i < s.size() && s[i] == '$') {
      const std::string_view tag = s.substr(at, i - at + 1);
      const std::size_t end = s.find(tag, i + 1);
      return end == std::string_view::npos ? s.size() : end + tag.size();
    }
  }
  return at;
}

std::size_t SqlScanner::ParameterEnd(std::size_t at, std::size_t& number) const noexcept {
  const std::string_view s = sql_;
  if (s[at] != '?' && s[at] != '$') return at;
  std::size_t end = at + 1;
  number = 0;
  while (end < s.size() && IsDigit(s[end])) {
    if (number <= kHighestNumber) number = number * 10 + static_cast<std::size_t>(s[end] - '0');
    ++end;
  }
  if (s[at] == '$' && end == at + 1) return at;  // a lone $ is no parameter
  // $1x or ?1x would be part of a name; SQLite's ?NNN ends at its digits, so only $ checks.
  if (s[at] == '$' && end < s.size() && IsWordChar(s[end])) return at;
  return end;
}

bool SqlScanner::Next(Piece& piece) noexcept {
  if (at_ >= sql_.size()) return false;
  const std::size_t start = at_;
  if (const std::size_t end = QuotedEnd(at_); end != at_) {
    piece = Piece{Piece::Kind::Quoted, sql_.substr(start, end - start), 0};
    at_ = end;
    return true;
  }
  std::size_t number = 0;
  if (const std::size_t end = ParameterEnd(at_, number); end != at_) {
    piece = Piece{Piece::Kind::Parameter, sql_.substr(start, end - start), number};
    at_ = end;
    return true;
  }
  // Plain text runs to where something else may start.
  std::size_t end = at_ + 1;
  while (end < sql_.size()) {
    const char c = sql_[end];
    if (c == '\'' || c == '"' || c == '`' || c == '[' || c == '-' || c == '/' || c == '$' || c == '?') {
      std::size_t n = 0;
      if (QuotedEnd(end) != end || ParameterEnd(end, n) != end) break;
    }
    ++end;
  }
  piece = Piece{Piece::Kind::Plain, sql_.substr(start, end - start), 0};
  at_ = end;
  return true;
}

}  // namespace data::engine
