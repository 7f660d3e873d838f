#include "data/trace/StatementRun.h"

#include <algorithm>
#include <string_view>

namespace data::trace {

// A send finds its row by the values it read: a row it changed or deleted
// that is no longer there as read was changed or deleted by another writer.
// A statement that carries a group of rows and changes fewer met such rows.
bool IsConflict(const CallContext& context, std::int64_t rowsChanged, std::int64_t rowsCarried, bool readsOnly) noexcept {
  return !readsOnly && rowsChanged < rowsCarried && context.call && std::string_view(context.call) == "UpdateBatch";
}

const std::string& OneRowConflict() noexcept {
  static const std::string conflict = "the row was changed or deleted by another user after it was read";
  return conflict;
}

std::string GroupConflict(std::int64_t rowsChanged, std::int64_t rowsCarried) {
  return std::to_string(rowsCarried - rowsChanged) + " of the " + std::to_string(rowsCarried) +
         " rows were changed or deleted by another user after they were read";
}

namespace {

// What a parameter the run skips reads as, as the engine binds it.
const Value& Skipped() noexcept {
  static const Value null = Value::Null();
  return null;
}

// Room for the parameters of nearly every statement, made at its first run.
constexpr std::size_t kFirstRoom = 16;

}  // namespace

void StatementRun::Reach(std::size_t i) {
  if (at.size() <= i) at.resize(std::max({i + 1, 2 * at.size(), kFirstRoom}));
  for (; bound < i; ++bound) at[bound] = &Skipped();
  if (bound == i) ++bound;
}

void StatementRun::Bound(int index, const Value& value) {
  if (index < 1) return;
  const auto i = static_cast<std::size_t>(index - 1);
  Reach(i);
  if (copies.size() <= i) copies.resize(at.size());
  copies[i] = value;
  at[i] = nullptr;
}

void StatementRun::BoundInPlaceFurther(int index, const Value& value) {
  if (index < 1) return;
  const auto i = static_cast<std::size_t>(index - 1);
  Reach(i);
  at[i] = &value;
}

void StatementRun::Done(std::string_view sql, std::int64_t rows, bool readsOnly) noexcept {
  // Nearly every run changes the rows it carries: the call's name is read only when it did not.
  const bool conflicted = rows < rowsCarried && IsConflict(context, rows, rowsCarried, readsOnly);
  if (!conflicted) return Told(sql, rows, Outcome::Done, nullptr);
  if (rowsCarried == 1) return Told(sql, rows, Outcome::Conflict, &OneRowConflict());
  std::string reason;
  try {
    reason = GroupConflict(rows, rowsCarried);
  } catch (...) {  // no room to word it: the conflict is told without its reason
  }
  Told(sql, rows, Outcome::Conflict, &reason);
}

void StatementRun::Refused(std::string_view sql, const std::string& reason) noexcept {
  Told(sql, 0, Outcome::Refused, &reason);
}

// The event borrows the values bound, where each lies, for as long as the
// sink hands it out, so telling copies none of them. One clock reading ends
// the run and stamps its time.
void StatementRun::Told(std::string_view sql, std::int64_t rows, Outcome outcome, const std::string* reason) {
  try {
    Event& event = event_;
    // A run belongs to one statement, whose SQL stays as prepared.
    if (!HasText()) SetText(sql);
    if (context.call != eventCall_ || event.call.empty()) {
      event.call = context.call ? context.call : "";
      eventCall_ = context.call;
    }
    event.kind = EventKind::Statement;
    event.recordset = context.recordset;
    // Copies may have moved as more were kept: they are pointed at only now.
    for (std::size_t i = 0; i < bound; ++i)
      if (!at[i]) at[i] = &copies[i];
    event.values.Lend(at.data(), bound);
    event.rows = rows;
    event.outcome = outcome;
    if (reason) event.reason = *reason;
    else if (!event.reason.empty()) event.reason.clear();
    const std::int64_t end = SteadyMicros();
    event.durationMicros = end - start;
    event.timeMicros = WallMicrosAt(end);
    started = false;
    rowsReturned = 0;
    bound = 0;
    Tell(std::move(event), context);
  } catch (...) {
    started = false;
    rowsReturned = 0;
    bound = 0;
  }
  // Tell hands the event out by reference and keeps nothing of it.
  event_.values.Lend(nullptr, 0);
}

}  // namespace data::trace
