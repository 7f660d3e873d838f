#pragma once

#include <cstdint>

#include "data/RuntimeError.h"

namespace datatest {

// The number of the run-time error a call raises, or 0 when it raises none.
template <class F>
std::int32_t ErrorOf(F&& call) {
  try {
    call();
    return 0;
  } catch (const data::RuntimeError& e) {
    return e.Number();
  }
}

}  // namespace datatest
