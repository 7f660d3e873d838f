#include "data/trace/EngineStatementRuns.h"

namespace data::trace {

// A send runs few statements, mostly the same one row after row.
EngineStatementRuns::Kept& EngineStatementRuns::Of(const engine::Statement& statement) {
  if (last_ < kept_.size() && kept_[last_]->statement == &statement) return *kept_[last_];
  for (last_ = 0; last_ < kept_.size(); ++last_)
    if (kept_[last_]->statement == &statement) return *kept_[last_];
  kept_.push_back(std::make_unique<Kept>());
  kept_.back()->statement = &statement;
  return *kept_.back();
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
    Kept& kept = Of(statement);
    if (kept.sql.empty()) kept.sql = sql;
    StatementRun& run = kept.run;
    run.Begin();  // a no-op when Begin was told
    run.rowsCarried = rowsCarried;
    if (refusal) run.Refused(kept.sql, *refusal);
    else run.Done(kept.sql, rows, readsOnly);
  } catch (...) {  // no room to tell it: the work it tells of is done all the same
  }
}

}  // namespace data::trace
