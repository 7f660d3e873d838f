#include "tracewindow/TraceFeed.h"

namespace tracewindow {

TraceFeed::TraceFeed(EventLog& log, StateStore& states, QObject* parent)
    : QObject(parent), log_(log), states_(states) {}

void TraceFeed::OnEvent(const data::trace::Event& event) {
  log_.Append(event);
  TellOnce();
}

void TraceFeed::OnState(const data::trace::RecordsetState& state) {
  states_.Put(state);
  TellOnce();
}

void TraceFeed::TellOnce() {
  // Read before it is set: in a burst it is set already, and a read costs
  // every event less than a locked exchange.
  if (told_.load(std::memory_order_acquire) || told_.exchange(true, std::memory_order_acq_rel)) return;
  QMetaObject::invokeMethod(
      this,
      [this] {
        // Cleared first: what arrives while the window catches up is told again.
        told_.store(false, std::memory_order_release);
        emit Arrived();
      },
      Qt::QueuedConnection);
}

}  // namespace tracewindow
