/*
 * Quotes a text for a message, cutting it after 60 characters and adding its full length. Text
 * that Utf8CharacterCount gives no count for is measured and cut in bytes instead.
 */
#include "data/values/QuotedForMessage.h"

#include <optional>

#include "data/values/Utf8.h"

namespace data {

namespace {

constexpr std::size_t kShownCharacters = 60;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first `characters` characters of well-formed UTF-8 text.
std::string_view Beginning(std::string_view text, std::size_t characters) {
  std::size_t end = 0, counted = 0;
  while (end < text.size() && counted < characters) {
    // One step takes a lead byte and the continuation bytes after it, so the cut cannot split a
    // character.
    ++end, ++counted;
    while (end < text.size() && IsContinuation(text[end])) ++end;
  }
  return text.substr(0, end);
}

}  // namespace

std::string QuotedForMessage(std::string_view text) {
  const std::optional<std::size_t> characters = Utf8CharacterCount(text);
  const std::size_t length = characters ? *characters : text.size();
  // Exactly 60 still fits whole; 61 is shown as 60, "..." and "(61 characters)".
  if (length <= kShownCharacters) return "\"" + std::string(text) + "\"";
  const std::string_view shown = characters ? Beginning(text, kShownCharacters) : text.substr(0, kShownCharacters);
  return "\"" + std::string(shown) + "...\" (" + std::to_string(length) +
         (characters ? " characters)" : " bytes)");
}

}  // namespace data
