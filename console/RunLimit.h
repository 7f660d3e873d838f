#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace console {

// Stops a script that runs longer than its limit: while armed, a thread of
// its own waits the limit out and interrupts the engine, which stops the
// script at its next step. Disarming before then lets the thread go at once.
class RunLimit {
 public:
  RunLimit(QJSEngine& engine, std::chrono::milliseconds limit) : engine_(engine), limit_(limit) {}
  ~RunLimit() { Disarm(); }
  RunLimit(const RunLimit&) = delete;
  RunLimit& operator=(const RunLimit&) = delete;

  void Arm();
  // True when the limit was reached and the script interrupted.
  bool Disarm();
  std::chrono::milliseconds Limit() const { return limit_; }

 private:
  QJSEngine& engine_;
  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  bool fired_ = false;
  std::thread watcher_;
};

}  // namespace console
