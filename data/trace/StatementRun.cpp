#include "data/trace/StatementRun.h"

#include <cctype>
#include <string_view>

namespace data::trace {

namespace {

bool StartsWithWord(std::string_view sql, std::string_view word) {
  const std::size_t start = sql.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos || sql.size() - start < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(sql[start + i])) != word[i]) return false;
  return true;
}

// A send finds its row by the values it read: a row it changed or deleted
// that is no longer there as read was changed or deleted by another writer.
bool IsConflict(const CallContext& context, std::string_view sql, std::int64_t rowsChanged, bool readsOnly) {
  if (readsOnly || rowsChanged != 0 || !context.call || std::string_view(context.call) != "UpdateBatch") return false;
  return StartsWithWord(sql, "UPDATE") || StartsWithWord(sql, "DELETE");
}

}  // namespace

// A parameter the run skips reads as Null, as the engine binds it.
void StatementRun::Bound(int index, const Value& value) {
  if (index < 1) return;
  const auto i = static_cast<std::size_t>(index - 1);
  if (values.size() <= i) values.resize(i + 1);
  for (; bound < i; ++bound) values[bound] = Value::Null();
  if (bound == i) ++bound;
  values[i] = value;
}

void StatementRun::Done(const std::string& sql, std::int64_t rows, bool readsOnly) noexcept {
  try {
    Event event;
    event.kind = EventKind::Statement;
    event.rows = rows;
    if (IsConflict(context, sql, rows, readsOnly)) {
      event.outcome = Outcome::Conflict;
      event.reason = "the row was changed or deleted by another user after it was read";
    }
    Told(std::move(event), sql);
  } catch (...) {
    started = false;
    bound = 0;
  }
}

void StatementRun::Refused(const std::string& sql, const std::string& reason) noexcept {
  try {
    Event event;
    event.kind = EventKind::Statement;
    event.rows = 0;
    event.outcome = Outcome::Refused;
    event.reason = reason;
    Told(std::move(event), sql);
  } catch (...) {
    started = false;
    bound = 0;
  }
}

// The event borrows the values and the shared text for as long as the sink
// hands it out, and gives the text back, so a run copies neither. One clock
// reading ends the run and stamps its time.
void StatementRun::Told(Event&& event, const std::string& sql) {
  // A run belongs to one statement, whose SQL stays as prepared.
  if (sqlText.Identity() == nullptr) sqlText = SharedText(sql);
  event.sql = std::move(sqlText);
  event.values.Lend(values.data(), bound);
  const std::int64_t end = SteadyMicros();
  event.durationMicros = end - start;
  event.timeMicros = WallMicrosAt(end);
  started = false;
  rowsReturned = 0;
  Tell(std::move(event), context);
  // Tell hands the event out by reference and keeps nothing of it.
  sqlText = std::move(event.sql);
  bound = 0;
}

}  // namespace data::trace
