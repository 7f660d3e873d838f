#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "data/trace/Event.h"

namespace tracewindow {

// The latest state of a recordset, per window and of all: filled on any
// thread, read on the GUI thread.
class StateStore {
 public:
  void Put(const data::trace::RecordsetState& state);
  // The latest state told by this window, or else the latest of all;
  // null before any.
  std::shared_ptr<const data::trace::RecordsetState> For(const std::string& window) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const data::trace::RecordsetState>> byWindow_;
  std::shared_ptr<const data::trace::RecordsetState> latest_;
};

}  // namespace tracewindow
