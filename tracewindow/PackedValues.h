#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/Value.h"

namespace tracewindow {

// A statement's bound values as the log keeps them: one tag byte per value,
// then only the bytes it needs (a number in 8, a date in 7, a text's length
// and its bytes), instead of a variant and a string each.
std::string PackValues(const std::vector<data::Value>& values);
std::vector<data::Value> UnpackValues(std::string_view packed);

}  // namespace tracewindow
