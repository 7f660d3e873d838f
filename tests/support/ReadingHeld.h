#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "data/recordset/SnapshotReader.h"

namespace testsupport {

// Holds a client recordset's background reading after the first block it
// reads until the test lets it go, so that the test can act while rows are
// still to come. The wait is bounded only so that a failing test ends.
class ReadingHeld {
 public:
  ReadingHeld() : state_(std::make_shared<State>()) {
    data::SetReadAheadObserver([state = state_](std::int64_t) {
      std::unique_lock lock(state->mutex);
      if (state->calls++ > 0) return;
      state->changed.notify_all();
      state->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state->released; });
    });
  }
  ~ReadingHeld() {
    Release();
    data::SetReadAheadObserver(nullptr);
  }
  void WaitUntilHeld() {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::seconds(30), [&] { return state_->calls > 0; });
  }
  void Release() {
    std::lock_guard lock(state_->mutex);
    state_->released = true;
    state_->changed.notify_all();
  }
  // Still waiting after its first block: no call since has waited for the rest.
  bool StillHeld() {
    std::lock_guard lock(state_->mutex);
    return state_->calls == 1 && !state_->released;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    bool released = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace testsupport
