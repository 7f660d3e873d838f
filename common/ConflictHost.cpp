#include "common/ConflictHost.h"

#include <algorithm>

namespace common {

namespace {

std::vector<ConflictHost*>& Hosts() {
  static std::vector<ConflictHost*> hosts;
  return hosts;
}

}  // namespace

ConflictHost::ConflictHost() { Hosts().push_back(this); }

ConflictHost::~ConflictHost() { std::erase(Hosts(), this); }

const std::vector<ConflictHost*>& ConflictHost::All() { return Hosts(); }

int ConflictHost::AddRowsListener(Listener listener) {
  listeners_[nextListener_] = std::move(listener);
  return nextListener_++;
}

void ConflictHost::RemoveRowsListener(int id) { listeners_.erase(id); }

// A listener may remove itself while it is told, so each is looked up afresh.
void ConflictHost::RowsMayHaveChanged() {
  std::vector<int> ids;
  for (const auto& [id, listener] : listeners_) ids.push_back(id);
  for (int id : ids) {
    const auto it = listeners_.find(id);
    if (it != listeners_.end()) {
      Listener listener = it->second;
      listener();
    }
  }
}

}  // namespace common
