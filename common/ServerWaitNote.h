#pragma once

#include <memory>

#include "data/engine/ServerWait.h"

namespace ui { class WaitNote; }

namespace common {

// The windows' part in a server call that takes long: after a moment the
// note "Čekam server…" comes up over the window in front, the windows keep
// painting while the call waits, and "Prekini" stops it. The data layer's
// calls stay synchronous; they reach this only through engine::WaitObserver.
class ServerWaitNote final : public data::engine::WaitObserver {
 public:
  ServerWaitNote();
  ~ServerWaitNote() override;

  void WaitBegins() override;
  bool KeepWaiting() override;
  void WaitEnds() override;

  // The note while it is up, else null (for tests).
  ui::WaitNote* Note() const noexcept { return note_.get(); }

 private:
  std::unique_ptr<ui::WaitNote> note_;
  int depth_ = 0;  // a call made while another waits (the settling of a commit) shares its note
};

// Installs one note for the calls of the calling (GUI) thread.
void ShowServerWaits();

}  // namespace common
