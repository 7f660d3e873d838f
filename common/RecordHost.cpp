/*
 * Keeps the list of living record windows: each adds itself when constructed and takes itself out
 * when destroyed.
 */
#include "common/RecordHost.h"

#include <algorithm>

namespace common {

namespace {

std::vector<RecordHost*>& Hosts() {
  static std::vector<RecordHost*> hosts;
  return hosts;
}

}  // namespace

RecordHost::RecordHost() { Hosts().push_back(this); }

RecordHost::~RecordHost() { std::erase(Hosts(), this); }

const std::vector<RecordHost*>& RecordHost::All() { return Hosts(); }

}  // namespace common
