#pragma once

#include <chrono>
#include <cstdint>

#include "data/engine/Failure.h"
#include "data/engine/RunObserver.h"

// How the engines tell their observer of a statement they run: `work` runs
// it and gives back the rows it returned or changed (-1 when they do not
// count); a Failure it throws is told as the refusal and thrown on. With
// nobody listening, `work` alone runs.

namespace data::engine {

template <class Work>
std::int64_t RunTold(RunObserver* observer, RanStatement ran, Work&& work) {
  if (!observer || !observer->Listening()) return work();
  const auto start = std::chrono::steady_clock::now();
  const auto micros = [&] {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  try {
    ran.rows = work();
  } catch (const Failure& failure) {
    ran.micros = micros();
    ran.refusal = failure.message;
    observer->Ran(ran);
    throw;
  }
  ran.micros = micros();
  observer->Ran(ran);
  return ran.rows;
}

// A statement that was sent and will be answered later, told at once.
inline void TellSent(RunObserver* observer, const RanStatement& ran) noexcept {
  if (observer && observer->Listening()) observer->Ran(ran);
}

}  // namespace data::engine
