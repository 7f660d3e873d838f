#include "data/trace/EngineStatementRuns.h"

namespace data::trace {

// A send runs few statements, mostly the same one row after row.
EngineStatementRuns::Kept& EngineStatementRuns::Find(const engine::Statement& statement) {
  for (const std::unique_ptr<Kept>& kept : kept_)
    if (kept->statement == &statement) return *(last_ = kept.get());
  kept_.push_back(std::make_unique<Kept>());
  kept_.back()->statement = &statement;
  return *(last_ = kept_.back().get());
}

void EngineStatementRuns::Bound(const engine::Statement& statement, int at, const Value& value) {
  Of(statement).run.Bound(at, value);
}

StatementRun* EngineStatementRuns::RunOf(const engine::Statement& statement) noexcept {
  try {
    return &Of(statement).run;
  } catch (...) {
    return nullptr;
  }
}

void EngineStatementRuns::Begin(const engine::Statement& statement) noexcept {
  try {
    Of(statement).run.Begin();
  } catch (...) {  // no room to keep the run: it is told without its time
  }
}

void EngineStatementRuns::Ran(const engine::Statement& statement, std::string_view sql, std::int64_t rows,
                              std::int64_t rowsCarried, bool readsOnly,
                              const std::string* refusal) noexcept {
  try {
    StatementRun& run = Of(statement).run;
    // The text is asked of the statement only for the first run's event, which the later ones share.
    if (!run.HasText()) run.SetText(sql.empty() ? statement.Text() : sql);
    run.Begin();  // a no-op when Begin was told
    run.rowsCarried = rowsCarried;
    if (refusal) run.Refused({}, *refusal);
    else run.Done({}, rows, readsOnly);
  } catch (...) {  // no room to tell it: the work it tells of is done all the same
  }
}

}  // namespace data::trace
