#pragma once

#include <optional>
#include <string_view>

#include "data/values/Value.h"

namespace data {

// How two values of a field compare, for Find and Sort: numbers by value,
// text with the letters A to Z in either case alike, dates by their parts,
// false before true. Nullopt when they cannot be compared (a Null, or two
// kinds that are not both numbers).
std::optional<int> CompareValues(const Value& a, const Value& b);

// Text against a pattern in which * and % stand for any run of characters,
// letters compared as CompareValues compares them.
bool MatchesPattern(std::string_view text, std::string_view pattern);

}  // namespace data
