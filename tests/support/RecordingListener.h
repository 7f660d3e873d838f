// A listener of the data layer's trace that keeps every event and state it
// is told, for tests to read back; attached for as long as it lives.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "data/trace/Sink.h"

namespace testsupport {

class RecordingListener final : public data::trace::Listener {
 public:
  // Without `engineToo`, what the engine ran for itself is not kept: most
  // tests follow the learner's own statements.
  explicit RecordingListener(bool wantsState = true, bool engineToo = false)
      : wantsState_(wantsState), engineToo_(engineToo) {
    data::trace::Sink::Instance().Add(this);
  }
  ~RecordingListener() { data::trace::Sink::Instance().Remove(this); }
  RecordingListener(const RecordingListener&) = delete;
  RecordingListener& operator=(const RecordingListener&) = delete;

  void OnEvent(const data::trace::Event& event) override {
    if (!engineToo_ && event.origin == data::trace::Origin::Engine) return;
    std::lock_guard lock(mutex_);
    events_.push_back(event);
  }
  bool WantsState() const noexcept override { return wantsState_; }
  void OnState(const data::trace::RecordsetState& state) override {
    std::lock_guard lock(mutex_);
    states_.push_back(state);
  }

  std::vector<data::trace::Event> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<data::trace::RecordsetState> States() const {
    std::lock_guard lock(mutex_);
    return states_;
  }
  data::trace::RecordsetState LastState() const {
    std::lock_guard lock(mutex_);
    return states_.empty() ? data::trace::RecordsetState{} : states_.back();
  }
  // Every event so far, and none kept: for the events of one step alone.
  // The states stay.
  std::vector<data::trace::Event> Take() {
    std::lock_guard lock(mutex_);
    std::vector<data::trace::Event> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  bool wantsState_;
  bool engineToo_;
  mutable std::mutex mutex_;
  std::vector<data::trace::Event> events_;
  std::vector<data::trace::RecordsetState> states_;
};

}  // namespace testsupport
