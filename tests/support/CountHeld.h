/*
 * The observer's callback and the test's thread meet through two flags under one mutex: the
 * callback sets the first and waits for the second, which Release sets.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "data/recordset/SnapshotReader.h"

namespace testsupport {

// Holds the reader's thread before it counts, until released.
class CountHeld {
 public:
  CountHeld() {
    data::SetCountObserver([this] {
      std::unique_lock lock(mutex_);
      reached_ = true;
      changed_.notify_all();
      // After 30 seconds the count goes on unreleased, so a forgotten Release cannot hang the run.
      changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
    });
  }
  ~CountHeld() {
    Release();
    data::SetCountObserver(nullptr);
  }
  void WaitUntilReached() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(30), [&] { return reached_; });
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false, released_ = false;
};

}  // namespace testsupport
