#pragma once

#include <chrono>

namespace data::engine {

// How long a call to a database server may take. The program keeps these
// limits itself, on every call: TCP's own time-outs never fire through a
// proxy that keeps acknowledging a link whose other side went silent.
struct ServerTimeLimits {
  // Connecting, whatever the connection string says of its own time-out.
  std::chrono::milliseconds connect{5000};
  // A statement or commit whose link stays silent this long is given up
  // (added to the connection's wait for locks, which a statement may spend
  // waiting on the server legitimately).
  std::chrono::milliseconds silence{15000};
  // After the person stops a call: how long the server has to confirm it
  // before the connection is given up.
  std::chrono::milliseconds cancelGrace{2000};
  // How long a call runs before the window is told that it waits.
  std::chrono::milliseconds noticeAfter{500};
  // The server ends a session of the program that leaves a transaction open
  // this long (its machine vanished), so that its row locks go too.
  std::chrono::milliseconds idleInTransaction{30000};
};

// Tests shorten the limits; the program keeps the defaults.
void SetServerTimeLimits(const ServerTimeLimits& limits);
ServerTimeLimits CurrentServerTimeLimits();

// What the windows do while a server call of their thread waits: calls
// stay synchronous, and the waiting call lets the window paint through this.
class WaitObserver {
 public:
  virtual ~WaitObserver() = default;
  // The call has waited `noticeAfter`: say so, and take no other input.
  virtual void WaitBegins() = 0;
  // Called about every 20 ms while the call still waits: let the window
  // paint. False once the person asked to stop the call.
  virtual bool KeepWaiting() = 0;
  // The call ended, one way or another.
  virtual void WaitEnds() = 0;
};

// The observer of the calls made on the thread that sets it (the GUI
// thread); calls on other threads (a reader's) wait without one. Null for none.
void SetWaitObserver(WaitObserver* observer);
// The observer for a call made on the calling thread, or null.
WaitObserver* WaitObserverHere();

}  // namespace data::engine
