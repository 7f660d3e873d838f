/*
 * Completes each event with the call it belongs to, hands it to the sink, and turns steady clock
 * readings into wall clock times. The shorter Tell passes the thread's current call to the longer
 * one, and TellRefusedStatement builds its event with RefusedStatement and goes the same way. The
 * clock offset is shared by all threads through atomics; WallMicrosAt has MatchClocks renew it
 * when it is unset or old.
 */
#include "data/trace/Tracing.h"

#include <atomic>
#include <chrono>

#include "data/trace/Sink.h"

namespace data::trace {

void Tell(Event&& event, const CallContext& context) noexcept {
  if (event.call.empty() && context.call) event.call = context.call;
  if (event.recordset == 0) event.recordset = context.recordset;
  // Counted before Emit, so the call's count rises even when the sink throws.
  if (event.kind != EventKind::Call) ++CurrentCall().sent;
  try {
    Sink::Instance().Emit(std::move(event));
  } catch (...) {
  }
}

void Tell(Event&& event) noexcept { Tell(std::move(event), CurrentCall()); }

Event RefusedStatement(const std::string& sql, const std::string& reason) {
  Event event;
  event.kind = EventKind::Statement;
  event.sql = sql;
  event.rows = 0;
  event.outcome = Outcome::Refused;
  event.reason = reason;
  return event;
}

void TellRefusedStatement(const std::string& sql, const std::string& reason) noexcept {
  try {
    // Building the event copies strings and can throw, so it happens inside the try as well.
    Tell(RefusedStatement(sql, reason));
  } catch (...) {
  }
}

namespace {

// The wall clock less the steady one, and the steady reading it was taken
// at; read and written by every telling thread.
std::atomic<std::int64_t> g_wallLessSteady{0};
std::atomic<std::int64_t> g_matchedAt{0};
constexpr std::int64_t kRematchMicros = 10'000'000;

std::int64_t WallMicros() noexcept {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void MatchClocks() noexcept {
  const std::int64_t steady = SteadyMicros();
  g_wallLessSteady.store(WallMicros() - steady, std::memory_order_relaxed);
  g_matchedAt.store(steady, std::memory_order_relaxed);
}

std::int64_t WallMicrosAt(std::int64_t steadyMicros) noexcept {
  const std::int64_t matchedAt = g_matchedAt.load(std::memory_order_relaxed);
  // Zero means never matched; an offset taken over ten seconds before this reading is renewed.
  if (matchedAt == 0 || steadyMicros - matchedAt > kRematchMicros) MatchClocks();
  return steadyMicros + g_wallLessSteady.load(std::memory_order_relaxed);
}

}  // namespace data::trace
