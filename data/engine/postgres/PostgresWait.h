#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <libpq-fe.h>

#include "data/engine/ServerWait.h"

namespace data::engine::postgres {

struct ClearResult {
  void operator()(PGresult* r) const noexcept { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// Who a call waits for, in the words of its messages.
struct WaitTarget {
  std::string server;  // "host:port"
  std::string source;  // the engine and its version
};

// The note to the person about one wait (see WaitObserver).
class Notice;

// One call to the server, from its sending to its last result, bounded in
// time: the link may stay silent at most the limit, and the person may stop
// the call (the server is asked to cancel it, and given a moment to say so).
// Either way the call throws a Failure of the connection, which is given up
// then: libpq would otherwise wait for that answer at the next call. The
// connection works in libpq's non-blocking mode; every wait is a poll here.
class CallWait {
 public:
  CallWait(PGconn* conn, WaitTarget target, std::chrono::milliseconds lockWait, const std::atomic<bool>* stop);
  ~CallWait();
  CallWait(const CallWait&) = delete;
  CallWait& operator=(const CallWait&) = delete;

  // The next result of what was sent, once the whole of it has arrived;
  // null when there is none (or the connection broke, which libpq tells).
  Result Next();
  // Every result of the one command sent, the last kept, as PQexec gives it.
  Result Last();

 private:
  void UntilReadable();
  void Tick(std::chrono::steady_clock::time_point now);
  void AskServerToCancel();
  [[noreturn]] void GiveUp(const std::string& why, const char* sqlState);

  PGconn* conn_;
  WaitTarget target_;
  const std::atomic<bool>* stop_;
  ServerTimeLimits limits_;
  std::chrono::milliseconds silence_;
  std::chrono::steady_clock::time_point start_, lastHeard_, cancelAsked_;
  std::unique_ptr<Notice> notice_;
  bool cancelling_ = false;
};

// PQconnectdbParams within the connect limit, whatever the parameters say,
// the window painting meanwhile. The connection, OK or failed (a failed one
// tells libpq's reason); throws a Failure when the limit passed or the
// person stopped it.
PGconn* ConnectWithin(const char* const* keys, const char* const* values, const WaitTarget& target);
// Waits within the same limit, the window painting meanwhile, until
// `readyWithin` (which may block for the slice it is given) says that what
// the connecting waits for is there; why it was given up, or nothing.
std::optional<std::string> WaitWhileConnecting(
    const std::function<bool(std::chrono::milliseconds slice)>& readyWithin);
// PQreset within the same limit; why the connection could not be made again, or nothing.
std::optional<std::string> ResetWithin(PGconn* conn);


}  // namespace data::engine::postgres
