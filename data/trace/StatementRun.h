#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/trace/RecentTexts.h"
#include "data/values/Value.h"
#include "data/trace/Tracing.h"

namespace data::trace {

// Whether a send's statement in `context` that was to change `rowsCarried`
// rows and changed `rowsChanged` met another writer's change, and in what words.
bool IsConflict(const CallContext& context, std::int64_t rowsChanged, std::int64_t rowsCarried, bool readsOnly) noexcept;
const std::string& OneRowConflict() noexcept;
std::string GroupConflict(std::int64_t rowsChanged, std::int64_t rowsCarried);

// One run of a prepared statement as the trace tells it: from its first
// step to the step that finds it done (or to the reset that abandons it),
// with the values bound. Its duration is that whole time: for a query read
// row by row, the reading of each row by the program included (timing each
// step alone would cost two clock readings a row). A run belongs to the call
// that began it: a forward-only recordset's query is told as part of
// Recordset.Open though its last row is read by a MoveNext.
struct StatementRun {
  bool started = false;
  CallContext context;
  // By parameter number, from 1: the first `bound` are this run's, each
  // where `at` points (null: its copy in `copies`). Copies stay from earlier
  // runs, so that binding the next run's values assigns into what they left
  // instead of making new ones.
  std::vector<const Value*> at;
  std::vector<Value> copies;
  std::size_t bound = 0;
  std::int64_t rowsReturned = 0;
  // The rows a send's statement that finds rows as they were read is to
  // change (one, or a group's rows); 0 for any other statement.
  std::int64_t rowsCarried = 0;
  std::int64_t start = 0;  // SteadyMicros() at the first step

  void Begin() noexcept {
    if (started) return;
    started = true;
    context = CurrentCall();
    start = SteadyMicros();
  }
  // Keeps a copy of the value.
  void Bound(int index, const Value& value);
  // Keeps only where the value lies: it must stay as it is until the run is
  // told, as a send's values do (the recordset's own) while its rows go.
  void BoundInPlace(int index, const Value& value) {
    const auto i = static_cast<std::size_t>(index - 1);
    if (index < 1 || i != bound || i >= at.size()) return BoundInPlaceFurther(index, value);
    at[i] = &value;
    ++bound;
  }
  void Unbound() noexcept { bound = 0; }
  // `rows`: returned by a query, or changed by any other statement. `sql`
  // is read only while the run has no text: every run after the first
  // shares the first one's.
  void Done(std::string_view sql, std::int64_t rows, bool readsOnly) noexcept;
  void Refused(std::string_view sql, const std::string& reason) noexcept;
  bool HasText() const noexcept { return event_.sql.Identity() != nullptr; }
  void SetText(std::string_view sql) { event_.sql = RecentText(sql); }

 private:
  void BoundInPlaceFurther(int index, const Value& value);
  // Makes room for parameter `i` (from 0), the ones skipped before it Null.
  void Reach(std::size_t i);
  // `reason`: none for a run that did its work.
  void Told(std::string_view sql, std::int64_t rows, Outcome outcome, const std::string* reason);

  // Every run's event, made anew in place: it keeps the statement's SQL as
  // its events share it, made at the first run, and the call's name as
  // long as the runs belong to calls of that name.
  Event event_;
  const char* eventCall_ = nullptr;
};

}  // namespace data::trace
