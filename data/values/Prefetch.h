#pragma once

#include "data/values/Value.h"

namespace data {

// Asks memory for a value that will be read soon, without waiting for it:
// for loops over many rows whose values lie beyond the processor's caches,
// which each ask for a later row's values while working on this one. A
// value may straddle two cache lines, so both are asked for.
inline void PrefetchValue(const Value& value) noexcept {
  const char* bytes = reinterpret_cast<const char*>(&value);
#if defined(__x86_64__) || defined(__i386__)
  // GCC drops __builtin_prefetch from a loop that does nothing else, as it
  // drops any loop without effects; the instruction itself stays.
  asm volatile("prefetcht0 %0" : : "m"(*bytes));
  asm volatile("prefetcht0 %0" : : "m"(bytes[sizeof(Value) - 1]));
#else
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + sizeof(Value) - 1);
#endif
}

}  // namespace data
