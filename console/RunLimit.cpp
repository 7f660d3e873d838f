/*
 * Watches a running script from a second thread: Arm starts that thread, and Disarm wakes it,
 * joins it and tells whether the limit fired.
 */
#include "console/RunLimit.h"

#include <QJSEngine>

namespace console {

void RunLimit::Arm() {
  Disarm();
  engine_.setInterrupted(false);
  {
    std::lock_guard lock(mutex_);
    done_ = false;
    fired_ = false;
  }
  watcher_ = std::thread([this] {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, limit_, [this] { return done_; })) return;
    fired_ = true;
    engine_.setInterrupted(true);  // safe from any thread
  });
}

bool RunLimit::Disarm() {
  if (!watcher_.joinable()) return false;
  {
    std::lock_guard lock(mutex_);
    done_ = true;
  }
  wake_.notify_all();
  watcher_.join();
  // Cleared only after the join, since until then the watcher could still set it.
  engine_.setInterrupted(false);
  return fired_;
}

}  // namespace console
