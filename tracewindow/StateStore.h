#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "data/trace/Event.h"

namespace tracewindow {

// The latest state of a recordset, per window and of all: filled on any
// thread, read on the GUI thread. A state arrives after every call a
// recordset takes (a read of 100,000 rows tells hundreds of thousands), so
// each is copied over the one its window told before, reusing its storage.
class StateStore {
 public:
  void Put(const data::trace::RecordsetState& state);
  // The latest state told by this window, or else the latest of all;
  // nullopt before any.
  std::optional<data::trace::RecordsetState> For(const std::string& window) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, data::trace::RecordsetState, std::less<>> byWindow_;
  const data::trace::RecordsetState* latest_ = nullptr;  // one of byWindow_'s, which never move
};

}  // namespace tracewindow
