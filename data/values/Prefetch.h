#pragma once

#include <cstddef>

#include "data/values/Value.h"

namespace data {

// Asks memory for bytes that will be read soon, without waiting for them:
// for loops over many rows whose data lie beyond the processor's caches,
// which each ask for a later row's while working on this one. `bytes` up
// to a cache line long may straddle two lines, so both ends are asked for.
inline void Prefetch(const void* at, std::size_t bytes) noexcept {
  const char* first = static_cast<const char*>(at);
  const char* last = first + bytes - 1;
#if defined(__x86_64__) || defined(__i386__)
  // GCC drops __builtin_prefetch from a loop that does nothing else, as it
  // drops any loop without effects; the instruction itself stays.
  asm volatile("prefetcht0 %0" : : "m"(*first));
  asm volatile("prefetcht0 %0" : : "m"(*last));
#else
  __builtin_prefetch(first);
  __builtin_prefetch(last);
#endif
}

inline void PrefetchValue(const Value& value) noexcept { Prefetch(&value, sizeof(Value)); }

}  // namespace data
