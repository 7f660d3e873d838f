#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/trace/EventValues.h"
#include "data/values/Value.h"

namespace tracewindow {

// A statement's bound values as the log keeps them: one tag byte per value,
// then only the bytes it needs (a number in 8, a date in 7, a text's length
// and its bytes), instead of a variant and a string each.
std::size_t PackedBytes(std::span<const data::Value> values) noexcept;
std::size_t PackedBytes(const data::trace::EventValues& values) noexcept;
// Writes exactly PackedBytes(values) bytes at `at`, and returns their end.
char* PackValuesAt(char* at, std::span<const data::Value> values) noexcept;
char* PackValuesAt(char* at, const data::trace::EventValues& values) noexcept;
// The same in one look at each value, where they fit before `end`; null,
// having written only what fitted, where they do not.
char* PackValuesWithin(char* at, const char* end, const data::trace::EventValues& values) noexcept;
std::string PackValues(std::span<const data::Value> values);
inline std::string PackValues(std::initializer_list<data::Value> values) {
  return PackValues(std::span<const data::Value>(values.begin(), values.size()));
}
std::vector<data::Value> UnpackValues(std::string_view packed);

}  // namespace tracewindow
