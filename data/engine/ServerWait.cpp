#include "data/engine/ServerWait.h"

#include <mutex>
#include <thread>

namespace data::engine {

namespace {

std::mutex& LimitsMutex() {
  static std::mutex m;
  return m;
}

ServerTimeLimits& Limits() {
  static ServerTimeLimits limits;
  return limits;
}

struct Observed {
  WaitObserver* observer = nullptr;
  std::thread::id thread;
};

Observed& Observer() {
  static Observed observed;
  return observed;
}

}  // namespace

void SetServerTimeLimits(const ServerTimeLimits& limits) {
  std::lock_guard lock(LimitsMutex());
  Limits() = limits;
}

ServerTimeLimits CurrentServerTimeLimits() {
  std::lock_guard lock(LimitsMutex());
  return Limits();
}

void SetWaitObserver(WaitObserver* observer) {
  std::lock_guard lock(LimitsMutex());
  Observer() = Observed{observer, std::this_thread::get_id()};
}

WaitObserver* WaitObserverHere() {
  std::lock_guard lock(LimitsMutex());
  const Observed& o = Observer();
  return o.observer && o.thread == std::this_thread::get_id() ? o.observer : nullptr;
}

}  // namespace data::engine
