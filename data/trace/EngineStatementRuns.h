#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/engine/Statement.h"
#include "data/trace/StatementRun.h"
#include "data/values/Value.h"

namespace data::trace {

// The runs of statements that an engine holds and runs with the layer's
// values bound (a send's), told as the layer's own statements tell theirs:
// the values as the layer gave them, the rows, a conflict or a refusal.
// Used only while someone listens.
class EngineStatementRuns {
 public:
  void Bound(const engine::Statement& statement, int at, const Value& value);
  // The run of `statement`, for binding a row's values one after another
  // with one look-up; null when there is no room to keep it.
  StatementRun* RunOf(const engine::Statement& statement) noexcept;
  // A run begins: its time is from here to its end.
  void Begin(const engine::Statement& statement) noexcept;
  // The run that began, with the values bound since the last ended;
  // `refusal` the engine's words when it failed. `sql` as the engine ran
  // it, or empty: the statement's own text, asked only for the first run.
  void Ran(const engine::Statement& statement, std::string_view sql, std::int64_t rows, std::int64_t rowsCarried,
           bool readsOnly, const std::string* refusal) noexcept;

 private:
  struct Kept {
    const engine::Statement* statement = nullptr;
    StatementRun run;
  };
  // A row's binding, its run's beginning and its end ask for one statement
  // in turn: the one asked last is found without a search.
  Kept& Of(const engine::Statement& statement) {
    if (last_ && last_->statement == &statement) return *last_;
    return Find(statement);
  }
  Kept& Find(const engine::Statement& statement);

  std::vector<std::unique_ptr<Kept>> kept_;
  Kept* last_ = nullptr;
};

}  // namespace data::trace
