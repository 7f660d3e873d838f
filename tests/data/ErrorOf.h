#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"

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

// The error that UpdateBatch raises; fails the test when it raises none.
inline data::RuntimeError SendError(data::Recordset& rs) {
  try {
    rs.UpdateBatch(data::adAffectAll);
  } catch (const data::RuntimeError& e) {
    return e;
  }
  ADD_FAILURE() << "UpdateBatch succeeded";
  return data::RuntimeError(0, "");
}

}  // namespace datatest
