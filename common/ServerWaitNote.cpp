#include "common/ServerWaitNote.h"

#include <QApplication>
#include <QEventLoop>

#include "ui/WaitNote.h"

namespace common {

namespace {

// Long enough to paint, short enough for the call to see its answer soon.
constexpr int kEventsMs = 10;

}  // namespace

ServerWaitNote::ServerWaitNote() = default;

ServerWaitNote::~ServerWaitNote() = default;

void ServerWaitNote::WaitBegins() {
  if (depth_++ > 0) return;
  note_ = std::make_unique<ui::WaitNote>(QApplication::activeWindow());
  note_->show();
  note_->raise();
  note_->activateWindow();
}

bool ServerWaitNote::KeepWaiting() {
  // Input to the other windows is blocked by the note's modality; what they
  // are given here is painting, timers and the note's own clicks and keys.
  QCoreApplication::processEvents(QEventLoop::AllEvents, kEventsMs);
  return !(note_ && note_->StopAsked());
}

void ServerWaitNote::WaitEnds() {
  if (depth_ == 0 || --depth_ > 0) return;
  note_.reset();
}

void ShowServerWaits() {
  static ServerWaitNote note;
  data::engine::SetWaitObserver(&note);
}

}  // namespace common
