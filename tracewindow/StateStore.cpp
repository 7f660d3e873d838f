/*
 * Keeps one state per window and a pointer to the newest, all under one mutex. For hands out a
 * copy, so a later Put cannot change what a reader holds.
 */
#include "tracewindow/StateStore.h"

namespace tracewindow {

void StateStore::Put(const data::trace::RecordsetState& state) {
  std::lock_guard lock(mutex_);
  auto slot = byWindow_.find(state.window);
  if (slot == byWindow_.end()) {
    slot = byWindow_.emplace(state.window, state).first;
  } else {
    slot->second = state;
  }
  latest_ = &slot->second;
}

std::optional<data::trace::RecordsetState> StateStore::For(const std::string& window) const {
  std::lock_guard lock(mutex_);
  // An empty window name skips the lookup and gets the latest state.
  if (const auto found = byWindow_.find(window); !window.empty() && found != byWindow_.end()) return found->second;
  if (latest_) return *latest_;
  return std::nullopt;
}

void StateStore::Clear() {
  std::lock_guard lock(mutex_);
  byWindow_.clear();
  // Points into the map just emptied, so it has to go with it.
  latest_ = nullptr;
}

}  // namespace tracewindow
