#pragma once

#include <QObject>
#include <atomic>

#include "data/trace/Sink.h"
#include "tracewindow/EventLog.h"
#include "tracewindow/StateStore.h"

namespace tracewindow {

// The window's ear on the data layer. Events and states arrive on whatever
// thread did the work; they go straight into the log and the state store,
// and the window hears of them once per burst, on its own thread, through
// one queued call: never a repaint per event.
class TraceFeed final : public QObject, public data::trace::Listener {
  Q_OBJECT
 public:
  TraceFeed(EventLog& log, StateStore& states, QObject* parent = nullptr);

  void OnEvent(const data::trace::Event& event) override;
  bool WantsState() const noexcept override { return true; }
  void OnState(const data::trace::RecordsetState& state) override;

 signals:
  void Arrived();

 private:
  void TellOnce();
  EventLog& log_;
  StateStore& states_;
  std::atomic<bool> told_{false};
};

}  // namespace tracewindow
