#pragma once

#include <functional>

namespace platform {

// Reads one environment variable: null when it is not set. The program
// passes std::getenv; tests pass a table of their own.
using EnvironmentLookup = std::function<const char*(const char*)>;

}  // namespace platform
