#include "tracewindow/StateStore.h"

namespace tracewindow {

void StateStore::Put(const data::trace::RecordsetState& state) {
  auto copy = std::make_shared<const data::trace::RecordsetState>(state);
  std::lock_guard lock(mutex_);
  byWindow_[copy->window] = copy;
  latest_ = std::move(copy);
}

std::shared_ptr<const data::trace::RecordsetState> StateStore::For(const std::string& window) const {
  std::lock_guard lock(mutex_);
  if (const auto found = byWindow_.find(window); !window.empty() && found != byWindow_.end()) return found->second;
  return latest_;
}

void StateStore::Clear() {
  std::lock_guard lock(mutex_);
  byWindow_.clear();
  latest_.reset();
}

}  // namespace tracewindow
