#include "data/engine/PasswordMask.h"

#include <algorithm>
#include <vector>

namespace data::engine {

namespace {

constexpr std::string_view kMask = "***";
constexpr std::size_t kLongestQuoted = 200;  // bytes

struct Span {
  std::size_t begin, end;  // the password's bytes, [begin, end)
};

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The byte at `at`, read as a URI reads it (%XX as one byte); `length` says
// how many bytes of the text it took.
char ByteAt(std::string_view text, std::size_t at, std::size_t& length) {
  if (text[at] == '%' && at + 2 < text.size()) {
    const int high = HexDigit(text[at + 1]), low = HexDigit(text[at + 2]);
    if (high >= 0 && low >= 0) {
      length = 3;
      return static_cast<char>(high * 16 + low);
    }
  }
  length = 1;
  return text[at];
}

// The end of `word` (lower case) written at `at` in either case, letters
// also as %XX; npos when it is not there.
std::size_t WordEnd(std::string_view text, std::size_t at, std::string_view word) {
  for (const char wanted : word) {
    if (at >= text.size()) return std::string_view::npos;
    std::size_t length = 1;
    if (Lower(ByteAt(text, at, length)) != wanted) return std::string_view::npos;
    at += length;
  }
  return at;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The closing quote of a quoted value that opens at `at`: a doubled quote
// or a backslash keeps it open. npos when it is never closed.
std::size_t ClosingQuote(std::string_view text, std::size_t at) {
  const char quote = text[at];
  for (std::size_t k = at + 1; k < text.size(); ++k) {
    if (text[k] == '\\') {
      ++k;
      continue;
    }
    if (text[k] != quote) continue;
    if (k + 1 < text.size() && text[k + 1] == quote) {
      ++k;
      continue;
    }
    return k;
  }
  return std::string_view::npos;
}

// The value after a key that names a password, `at` just past the key.
void AddKeyedValue(std::string_view text, std::size_t keyBegin, std::size_t at, std::vector<Span>& spans) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at >= text.size() || text[at] != '=') return;
  ++at;
  const bool inUri = keyBegin > 0 && (text[keyBegin - 1] == '?' || text[keyBegin - 1] == '&');
  if (inUri) {
    const std::size_t end = std::min(text.find_first_of("&#;\"", at), text.size());
    spans.push_back({at, end});
    return;
  }
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    spans.push_back({at + 1, std::min(ClosingQuote(text, at), text.size())});
    return;
  }
  spans.push_back({at, std::min(text.find(';', at), text.size())});
}

void AddKeyedPasswords(std::string_view text, std::vector<Span>& spans) {
  for (std::size_t i = 0; i < text.size(); ++i)
    for (const std::string_view key : {std::string_view("password"), std::string_view("pwd")})
      if (const std::size_t end = WordEnd(text, i, key); end != std::string_view::npos) AddKeyedValue(text, i, end, spans);
}

// "scheme://user:password@host...": the address runs to the ';' or '"' that
// ends the value holding it, or to the end of the text.
void AddUriPasswords(std::string_view text, std::vector<Span>& spans) {
  for (std::size_t at = text.find("://"); at != std::string_view::npos; at = text.find("://", at + 3)) {
    const std::size_t start = at + 3;
    std::size_t end = text.find_first_of(";\"\n", start);
    while (end != std::string_view::npos && text[end] == '"' && end + 1 < text.size() && text[end + 1] == '"')
      end = text.find_first_of(";\"\n", end + 2);  // a doubled quote within a value quoted with "
    end = std::min(end, text.size());
    const std::string_view address = text.substr(start, end - start);
    const std::size_t colon = address.find(':'), lastAt = address.rfind('@');
    if (colon == std::string_view::npos || lastAt == std::string_view::npos || lastAt < colon) continue;
    if (address.substr(0, colon).find('@') != std::string_view::npos) continue;  // user@host:port
    spans.push_back({start + colon + 1, start + lastAt});
  }
}

std::vector<Span> Passwords(std::string_view text) {
  std::vector<Span> spans;
  AddKeyedPasswords(text, spans);
  AddUriPasswords(text, spans);
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.begin < b.begin; });
  return spans;
}

}  // namespace

std::string WithoutPasswords(std::string_view text) {
  std::string out;
  std::size_t copied = 0;
  for (const Span& s : Passwords(text)) {
    if (s.end <= s.begin) continue;
    if (s.begin < copied) {  // overlapping an earlier one: hide what is left of it
      copied = std::max(copied, s.end);
      continue;
    }
    out.append(text.substr(copied, s.begin - copied));
    out += kMask;
    copied = s.end;
  }
  out.append(text.substr(std::min(copied, text.size())));
  return out;
}

bool HoldsPassword(std::string_view text) {
  const std::vector<Span> spans = Passwords(text);
  return std::any_of(spans.begin(), spans.end(), [](const Span& s) { return s.end > s.begin; });
}

std::string QuotedConnectionText(std::string_view text) {
  const std::string masked = WithoutPasswords(text);
  if (masked.size() <= kLongestQuoted) return "\"" + masked + "\"";
  std::size_t end = kLongestQuoted;
  while (end > 0 && (static_cast<unsigned char>(masked[end]) & 0xC0) == 0x80) --end;  // not within a character
  return "\"" + masked.substr(0, end) + "...\" (" + std::to_string(masked.size()) + " bytes)";
}

}  // namespace data::engine
