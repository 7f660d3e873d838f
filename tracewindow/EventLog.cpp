#include "tracewindow/EventLog.h"

#include "tracewindow/PackedValues.h"

namespace tracewindow {

EventLog::EventLog(std::size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

void EventLog::Append(const data::trace::Event& event) {
  std::string values = PackValues(event.values);
  std::lock_guard lock(mutex_);
  // The texts are taken before the oldest event lets go of its own, so the
  // text the newest one used is still held when it is asked for again.
  const TextPool::Id window = pool_.Acquire(event.window, lastWindow_);
  const TextPool::Id call = pool_.Acquire(event.call, lastCall_);
  const TextPool::Id sql = SqlId(event.sql);
  const TextPool::Id reason = pool_.Acquire(event.reason, lastReason_);
  if (end_ - first_ == capacity_) {
    Release(Slot(first_));
    ++first_;
    ++dropped_;
  }
  if (ring_.size() < capacity_ && end_ % capacity_ == ring_.size()) ring_.emplace_back();
  Stored& s = Slot(end_);
  s.timeMicros = event.timeMicros;
  s.rows = event.rows;
  s.durationMicros = event.durationMicros;
  s.window = window;
  s.call = call;
  s.sql = sql;
  s.reason = reason;
  s.kind = event.kind;
  s.outcome = event.outcome;
  s.values = std::move(values);
  ++end_;
}

// A statement's events share one text: the same text as the last event's
// is known by its identity, without reading it. The log keeps a share of
// that text, so no other text can take its identity meanwhile.
TextPool::Id EventLog::SqlId(const data::trace::SharedText& sql) {
  if (sql.Identity() != nullptr && sql.Identity() == lastSqlSource_.Identity() && pool_.AcquireAgain(lastSql_))
    return lastSql_;
  lastSqlSource_ = sql;
  return pool_.Acquire(sql.str(), lastSql_);
}

EventLog::Held EventLog::HeldEvents() const {
  std::lock_guard lock(mutex_);
  return Held{first_, end_, dropped_};
}

std::optional<data::trace::Event> EventLog::At(std::uint64_t number) const {
  std::lock_guard lock(mutex_);
  if (number < first_ || number >= end_) return std::nullopt;
  const Stored& s = Slot(number);
  data::trace::Event e;
  e.kind = s.kind;
  e.timeMicros = s.timeMicros;
  e.window = pool_.Text(s.window);
  e.call = pool_.Text(s.call);
  e.sql = pool_.Text(s.sql);
  e.values = UnpackValues(s.values);
  e.rows = s.rows;
  e.durationMicros = s.durationMicros;
  e.outcome = s.outcome;
  e.reason = pool_.Text(s.reason);
  return e;
}

std::size_t EventLog::KeptTexts() const {
  std::lock_guard lock(mutex_);
  return pool_.LiveTexts();
}

void EventLog::Clear() {
  std::lock_guard lock(mutex_);
  for (std::uint64_t n = first_; n < end_; ++n) Release(Slot(n));
  first_ = end_;
  dropped_ = 0;
  // What the last event used is let go of too.
  lastSqlSource_ = {};
}

void EventLog::Release(Stored& s) noexcept {
  pool_.Release(s.window);
  pool_.Release(s.call);
  pool_.Release(s.sql);
  pool_.Release(s.reason);
  s.window = s.call = s.sql = s.reason = TextPool::kEmpty;
  std::string().swap(s.values);
}

}  // namespace tracewindow
