#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>

#include "data/trace/Event.h"

namespace data::trace {

// Set while the sink has a listener. Every place that tells the sink what it
// does checks this first: with no listener that is one relaxed load.
inline std::atomic<bool> g_listened{false};

// Built with TRALMONA_TRACE_BYPASS the layer never tells the sink anything,
// as if it had none; the benchmarks compare a build so with the usual one.
inline bool Tracing() noexcept {
#ifdef TRALMONA_TRACE_BYPASS
  return false;
#else
  return g_listened.load(std::memory_order_relaxed);
#endif
}

// The data-layer call that the work of this thread belongs to: the
// outermost public call of a recordset or a connection. `sent` counts what
// reached the engine during it, so a call that sent nothing shows as one.
struct CallContext {
  const char* call = nullptr;
  std::uint64_t recordset = 0;
  std::uint64_t sent = 0;
};
inline constinit thread_local CallContext t_currentCall{};
inline CallContext& CurrentCall() noexcept { return t_currentCall; }

// Names the current call for as long as it lives; an inner call (a Requery
// that opens, a field set during AddNew) leaves the outer one's name.
class CallScope {
 public:
  CallScope(const char* call, std::uint64_t recordset) noexcept {
    if (!Tracing()) return;
    CallContext& current = CurrentCall();
    if (current.call) return;
    current = CallContext{call, recordset, 0};
    outermost_ = true;
  }
  ~CallScope() {
    if (outermost_) CurrentCall() = CallContext{};
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

  bool Outermost() const noexcept { return outermost_; }

 private:
  bool outermost_ = false;
};

// Hands the event to the sink as part of `context` (the current call's when
// the event names none); never throws, as the work it tells of is done.
void Tell(Event&& event, const CallContext& context) noexcept;
void Tell(Event&& event) noexcept;

// A statement the engine would not even prepare: told as refused, with the
// engine's reason.
void TellRefusedStatement(const std::string& sql, const std::string& reason) noexcept;
Event RefusedStatement(const std::string& sql, const std::string& reason);

// Microseconds of a steady clock, for durations: the monotonic clock that
// std::chrono::steady_clock reads here, read straight and inline, as every
// run of a statement told reads it twice.
inline std::int64_t SteadyMicros() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

// The wall clock's time (microseconds since the Unix epoch) at a reading of
// SteadyMicros(), so that one reading gives an event both its end and its
// time. The two clocks are matched whenever a listener is added, and again
// every so many seconds, so a wall clock set anew shows within that time.
std::int64_t WallMicrosAt(std::int64_t steadyMicros) noexcept;
void MatchClocks() noexcept;

}  // namespace data::trace
