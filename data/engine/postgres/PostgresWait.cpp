#include "data/engine/postgres/PostgresWait.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "data/engine/postgres/PostgresFailure.h"

namespace data::engine::postgres {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Short enough for the window to paint smoothly and a stop to be seen at once.
constexpr milliseconds kSlice{20};

std::string Seconds(milliseconds limit) {
  const auto s = limit.count() / 1000, tenths = limit.count() % 1000 / 100;
  return std::to_string(s) + (tenths ? "." + std::to_string(tenths) : "") + " s";
}

// Bytes the connection's TLS layer has read from the socket and not yet
// handed to libpq: the socket shows nothing of them, so they are taken before
// any wait (libpq's own waits do the same). SSL_pending is OpenSSL's, loaded
// with libpq; looked up at run time, so that the program needs no OpenSSL of its own.
int TlsPending(PGconn* conn) {
  void* tls = PQsslStruct(conn, "OpenSSL");
  if (!tls) return 0;
  using Pending = int (*)(const void*);
  static const Pending pending = reinterpret_cast<Pending>(dlsym(RTLD_DEFAULT, "SSL_pending"));
  return pending ? pending(tls) : 0;
}

// Waits for the socket at most `slice`; what it became ready for.
short PollSocket(int socket, short events, milliseconds slice) {
  pollfd p{socket, events, 0};
  const int ready = poll(&p, 1, static_cast<int>(slice.count()));
  return ready > 0 ? p.revents : 0;
}

}  // namespace

// The one thing about a call that is the person's: the note saying that it
// waits, and their wish to stop it.
class Notice {
 public:
  Notice() : observer_(WaitObserverHere()), start_(Clock::now()) {}
  ~Notice() {
    if (shown_) observer_->WaitEnds();
  }
  Notice(const Notice&) = delete;
  Notice& operator=(const Notice&) = delete;
  // False once the person asked to stop.
  bool KeepWaiting(Clock::time_point now, milliseconds noticeAfter) {
    if (!observer_) return true;
    if (!shown_ && now - start_ >= noticeAfter) {
      shown_ = true;
      observer_->WaitBegins();
    }
    // A result that streams in is read at once; the window is let paint between its pieces now and then.
    if (!shown_ || now - lastRound_ < kSlice) return !stopAsked_;
    lastRound_ = now;
    if (!observer_->KeepWaiting()) stopAsked_ = true;  // it still paints while the stop is under way
    return !stopAsked_;
  }

 private:
  WaitObserver* observer_;
  Clock::time_point start_, lastRound_;
  bool shown_ = false;
  bool stopAsked_ = false;
};

namespace {

// Drives libpq's connecting (or connecting again) to its end within the
// limit; why it was given up, or nothing when libpq came to an end itself.
std::optional<std::string> PollConnecting(PGconn* conn, PostgresPollingStatusType (*step)(PGconn*)) {
  const ServerTimeLimits limits = CurrentServerTimeLimits();
  Notice notice;
  const Clock::time_point deadline = Clock::now() + limits.connect;
  PostgresPollingStatusType status = PGRES_POLLING_WRITING;
  while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
    const short wanted = status == PGRES_POLLING_READING ? POLLIN : POLLOUT;
    const bool ready = status == PGRES_POLLING_READING && TlsPending(conn) > 0;
    if (ready || PollSocket(PQsocket(conn), wanted, kSlice) != 0) status = step(conn);
    if (status == PGRES_POLLING_OK || status == PGRES_POLLING_FAILED) break;
    const Clock::time_point now = Clock::now();
    if (!notice.KeepWaiting(now, limits.noticeAfter)) return "was stopped with \"Prekini\"";
    if (now >= deadline)
      return "did not succeed within " + Seconds(limits.connect) + " (nothing answers there, or the network is too slow)";
  }
  return std::nullopt;
}

// PQcancel waits for the server's answer without any limit of its own, so it
// runs on a thread of its own, which ends with the answer or the program.
void CancelOnTheSide(PGcancel* cancel) {
  if (!cancel) return;
  std::thread([cancel] {
    char ignored[256];
    PQcancel(cancel, ignored, sizeof ignored);
    PQfreeCancel(cancel);
  }).detach();
}

}  // namespace

CallWait::CallWait(PGconn* conn, WaitTarget target, milliseconds lockWait, const std::atomic<bool>* stop)
    : conn_(conn),
      target_(std::move(target)),
      stop_(stop),
      limits_(CurrentServerTimeLimits()),
      silence_(limits_.silence + lockWait),
      start_(Clock::now()),
      lastHeard_(start_),
      notice_(std::make_unique<Notice>()) {}

CallWait::~CallWait() = default;

Result CallWait::Next() {
  UntilReadable();
  return Result(PQgetResult(conn_));
}

Result CallWait::Last() {
  Result last;
  while (Result r = Next()) {
    // A failure stays what the call returns, as PQexec keeps it.
    const bool failed = last && PQresultStatus(last.get()) == PGRES_FATAL_ERROR;
    if (!failed) last = std::move(r);
    if (PQstatus(conn_) == CONNECTION_BAD) break;
  }
  return last;
}

// Until PQgetResult can answer without blocking: everything sent has left
// and a whole result has come (or the connection broke).
void CallWait::UntilReadable() {
  for (;;) {
    const int unsent = PQflush(conn_);
    if (unsent < 0 || PQstatus(conn_) == CONNECTION_BAD) return;
    if (unsent == 0 && !PQisBusy(conn_)) return;
    if (TlsPending(conn_) > 0) {
      if (!PQconsumeInput(conn_)) return;
      lastHeard_ = Clock::now();
      continue;
    }
    const short ready = PollSocket(PQsocket(conn_), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), kSlice);
    const Clock::time_point now = Clock::now();
    if (ready & (POLLIN | POLLHUP | POLLERR)) {
      lastHeard_ = now;
      if (!PQconsumeInput(conn_)) return;
    } else if (ready & POLLOUT) {
      lastHeard_ = now;
    }
    Tick(now);
  }
}

void CallWait::Tick(Clock::time_point now) {
  bool stopAsked = stop_ && stop_->load(std::memory_order_relaxed);
  if (!notice_->KeepWaiting(now, limits_.noticeAfter)) stopAsked = true;
  if (stopAsked && !cancelling_) AskServerToCancel();
  if (cancelling_ && now - cancelAsked_ >= limits_.cancelGrace)
    GiveUp("the call to the database server at " + target_.server +
               " was stopped with \"Prekini\", and the server did not confirm it in time",
           "57014");
  if (!cancelling_ && now - lastHeard_ >= silence_)
    GiveUp("the database server at " + target_.server + " did not answer within " + Seconds(silence_) +
               " (the network or the server stopped responding)",
           "08006");
}

// The server is asked to stop the call and answers it with a failure of its
// own (57014), which ends the wait as any failure does.
void CallWait::AskServerToCancel() {
  cancelling_ = true;
  cancelAsked_ = Clock::now();
  CancelOnTheSide(PQgetCancel(conn_));
}

// The link is dropped, so that the server ends the session (and rolls its
// transaction back) and libpq knows the connection is broken.
void CallWait::GiveUp(const std::string& why, const char* sqlState) {
  shutdown(PQsocket(conn_), SHUT_RDWR);
  PQconsumeInput(conn_);
  throw ConnectionFailure(ErrorKind::ConnectionLost, why, target_.source, sqlState);
}

std::optional<std::string> WaitWhileConnecting(const std::function<bool(milliseconds slice)>& readyWithin) {
  const ServerTimeLimits limits = CurrentServerTimeLimits();
  Notice notice;
  const Clock::time_point deadline = Clock::now() + limits.connect;
  while (!readyWithin(kSlice)) {
    const Clock::time_point now = Clock::now();
    if (!notice.KeepWaiting(now, limits.noticeAfter)) return "was stopped with \"Prekini\"";
    if (now >= deadline) return "did not succeed within " + Seconds(limits.connect);
  }
  return std::nullopt;
}

PGconn* ConnectWithin(const char* const* keys, const char* const* values, const WaitTarget& target) {
  PGconn* conn = PQconnectStartParams(keys, values, 1);
  if (!conn || PQstatus(conn) == CONNECTION_BAD) return conn;
  if (const std::optional<std::string> why = PollConnecting(conn, PQconnectPoll)) {
    PQfinish(conn);
    throw ConnectionFailure(ErrorKind::CannotOpen, "Connecting to the database server at " + target.server + " " + *why + ".",
                            target.source, "08001");
  }
  return conn;
}

std::optional<std::string> ResetWithin(PGconn* conn) {
  if (!PQresetStart(conn)) return Trimmed(PQerrorMessage(conn));
  if (std::optional<std::string> why = PollConnecting(conn, PQresetPoll)) return why;
  if (PQstatus(conn) != CONNECTION_OK) return Trimmed(PQerrorMessage(conn));
  return std::nullopt;
}

}  // namespace data::engine::postgres
