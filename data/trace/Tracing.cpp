#include "data/trace/Tracing.h"

#include <chrono>

#include "data/trace/Sink.h"

namespace data::trace {

void Tell(Event&& event, const CallContext& context) noexcept {
  if (event.call.empty() && context.call) event.call = context.call;
  if (event.recordset == 0) event.recordset = context.recordset;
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
    Tell(RefusedStatement(sql, reason));
  } catch (...) {
  }
}

std::int64_t SteadyMicros() noexcept {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace data::trace
