#pragma once

#include <algorithm>
#include <string_view>

namespace data {

// Names and keywords compare as SQLite compares them: the letters A to Z in
// either case, every other byte as it is, whatever the locale, so that no
// byte of a UTF-8 letter is ever changed.
inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace data
