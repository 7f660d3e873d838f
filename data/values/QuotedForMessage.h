#pragma once

#include <string>
#include <string_view>

namespace data {

// A text as an error message quotes it: in double quotes, and when long only
// its beginning followed by "..." and its length, so that a message about a
// huge value stays a short message.
std::string QuotedForMessage(std::string_view text);

}  // namespace data
