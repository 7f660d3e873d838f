/*
 * Splits a connection string of Key=Value pairs parted by ';' into a map. Parse finds a key and
 * leaves the value to ReadValue, which moves the shared position past what it read; Get looks
 * values up afterwards. Keys are lowered both when stored and when looked up, so their case does
 * not matter, and a string that does not fit the form throws.
 */
#include "data/connection/ConnectionString.h"

#include <cctype>

#include "data/errors/RuntimeError.h"

namespace data {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for most negative values, so a char that may be signed goes through
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void Malformed(std::string_view text, std::string why) {
  throw RuntimeError(ErrorNumber::BadConnectionString,
                     "The connection string \"" + std::string(text) + "\" cannot be read: " + why + ".");
}

// Reads one value starting at `at`, up to the ';' that ends it (or the end).
std::string ReadValue(std::string_view text, std::size_t& at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at < text.size() && (text[at] == '"' || text[at] == '\'')) {
    const char quote = text[at++];
    std::string value;
    for (;;) {
      if (at >= text.size()) Malformed(text, std::string("a value opened with ") + quote + " is never closed");
      if (text[at] == quote) {
        // A doubled quote stands for one: "a""b;c" reads as a"b;c, with the ';' kept as part of
        // the value.
        if (at + 1 < text.size() && text[at + 1] == quote) {
          value += quote;
          at += 2;
          continue;
        }
        ++at;
        break;
      }
      value += text[at++];
    }
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (at < text.size() && text[at] != ';') Malformed(text, "text follows a quoted value before the next ';'");
    return value;
  }
  // An unquoted value runs to the next ';', so a further '=' belongs to it: x=a=b gives a=b. The
  // position is left on the ';', which Parse skips.
  const std::size_t end = text.find(';', at);
  std::string_view raw = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? text.size() : end;
  while (!raw.empty() && IsBlank(raw.back())) raw.remove_suffix(1);
  return std::string(raw);
}

}  // namespace

ConnectionString ConnectionString::Parse(std::string_view text) {
  ConnectionString result;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && (IsBlank(text[at]) || text[at] == ';')) ++at;
    if (at >= text.size()) break;
    const std::size_t equals = text.find('=', at);
    const std::size_t semicolon = text.find(';', at);
    // In Provider;Data Source=x the first ';' comes before the first '=', so Provider has no value
    // and the string is refused.
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals))
      Malformed(text, "\"" + std::string(text.substr(at, semicolon == std::string_view::npos ? semicolon : semicolon - at)) +
                          "\" is not of the form Key=Value");
    std::string_view key = text.substr(at, equals - at);
    while (!key.empty() && IsBlank(key.back())) key.remove_suffix(1);
    if (key.empty()) Malformed(text, "a value has no key in front of its '='");
    at = equals + 1;
    // A key given twice keeps its last value.
    result.values_[Lower(key)] = ReadValue(text, at);
  }
  return result;
}

std::optional<std::string> ConnectionString::Get(std::string_view key) const {
  auto it = values_.find(Lower(key));
  // A missing key gives nullopt; a key with nothing after its '=' gives an empty string.
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

}  // namespace data
