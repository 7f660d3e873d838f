#pragma once

#include <cstdint>

// The numbers the desktop's own run time and controls give the errors they
// raise; the data layer's errors carry ADO's numbers (data/errors/RuntimeError.h).
namespace platform::ErrorNumber {

inline constexpr std::int32_t InvalidProcedureCall = 5;  // "Invalid procedure call or argument"
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t PathFileAccessError = 75;
inline constexpr std::int32_t PathNotFound = 76;
inline constexpr std::int32_t ControlArrayElementMissing = 340;
inline constexpr std::int32_t RowsetNotBookmarkable = 7004;  // raised by the data grid

}  // namespace platform::ErrorNumber
