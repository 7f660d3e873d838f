#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace data {

// The number of characters (code points) in well-formed UTF-8 text without
// NUL characters; nullopt for anything else.
std::optional<std::size_t> Utf8CharacterCount(std::string_view text) noexcept;

}  // namespace data
