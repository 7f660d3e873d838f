#pragma once

#include <string>
#include <string_view>

namespace data {

// A text as an error message quotes it: in double quotes, and when long only
// its beginning followed by "..." and its length, so that a message about a
// huge value stays a short message. `shown`: how many characters a long
// text keeps.
std::string QuotedForMessage(std::string_view text, std::size_t shown = 60);

}  // namespace data
