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

void StatementRun::Bound(int index, Value value) {
  if (index < 1) return;
  const auto i = static_cast<std::size_t>(index - 1);
  if (values.size() <= i) values.resize(i + 1, Value::Null());
  values[i] = std::move(value);
}

void StatementRun::Done(const std::string& sql, std::int64_t rows, bool readsOnly) noexcept {
  try {
    Event event;
    event.kind = EventKind::Statement;
    event.sql = sql;
    event.rows = rows;
    if (IsConflict(context, sql, rows, readsOnly)) {
      event.outcome = Outcome::Conflict;
      event.reason = "the row was changed or deleted by another user after it was read";
    }
    Told(std::move(event));
  } catch (...) {
    started = false;
  }
}

void StatementRun::Refused(const std::string& sql, const std::string& reason) noexcept {
  try {
    Told(RefusedStatement(sql, reason));
  } catch (...) {
    started = false;
  }
}

// The values go with the event: a statement run again is bound afresh.
void StatementRun::Told(Event&& event) noexcept {
  event.values = std::move(values);
  values.clear();
  event.durationMicros = SteadyMicros() - start;
  started = false;
  rowsReturned = 0;
  Tell(std::move(event), context);
}

}  // namespace data::trace
