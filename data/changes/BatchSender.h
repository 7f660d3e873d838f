#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "data/changes/ChangeSet.h"
#include "data/changes/ColumnMask.h"
#include "data/changes/PendingChange.h"
#include "data/connection/Query.h"
#include "data/engine/Failure.h"
#include "data/engine/RowSend.h"
#include "data/trace/EngineStatementRuns.h"

namespace data {

class Connection;
namespace engine { class Database; }

// Sends a client recordset's pending rows in one transaction, with the
// optimistic checks of a batch update: a changed row is found by its key and
// the values it had when read for the columns that changed, a deleted row by
// its key and every value read. The engine sends the rows its own way
// (Database::SendRows) and tells how each ended: a row that conflicts or
// that the database refuses is undone alone and reported, while the others
// are committed. A failure that is not one row's (a lock that is never
// released, a full disk, a commit that fails) rolls back all and throws:
// nothing is then saved and every change still waits. This class gives the
// engine the rows and binds their values, and words every outcome for the
// learner.
class BatchSender final : private engine::RowsToSend {
 public:
  BatchSender(Connection& connection, const QueryShape& shape);

  SendReport Send(PendingRows& changes);
  SendReport Send(const std::vector<PendingChange>& changes);

  // The whole of a recordset's send: the rows `changes` has waiting (every
  // one, walked without a list, or those of `listed`) are sent, a commit
  // whose answer was lost is settled by reading them again, and the change
  // set takes the committed send in. `beforeTakingIn` sees a listed send's
  // report while the rows' values are still there.
  static SendReport SendAndTakeIn(Connection& connection, const QueryShape& shape, ChangeSet& changes,
                                  ChangeSet::ReadRows& read, const std::vector<PendingChange>* listed,
                                  const std::function<void(const SendReport&)>& beforeTakingIn);
  // One run-time error for what the send could not save, with one entry per
  // row in the connection's Errors (a lost commit's settling says which rows
  // it found saved). Does nothing when every row was saved.
  static void ReportOutcome(Connection& connection, const QueryShape& shape, SendReport& report);

  // The same for the rows that were not saved by a send whose commit was answered.
  static void ReportUnsavedRows(Connection& connection, const QueryShape& shape, SendReport& report,
                                std::size_t rowsSent);

 private:
  // What the engine asks of the rows.
  bool Next(engine::SendRow& row) override;
  void Bind(engine::Statement& statement, int first, const engine::SendRow& row,
            std::span<const engine::Parameter> parameters, bool telling) override;
  void Saved(const engine::SendRow& row, const engine::Statement* stored) override;
  void Conflict(const engine::SendRow& row, const engine::Statement* inDatabase) override;
  void Refused(const engine::SendRow& row, const engine::Failure& refusal) override;
  bool Telling() const noexcept override;
  void NoteBoundIdentity(const engine::Statement& statement, int at, std::int64_t identity) noexcept override;
  void Starting(const engine::Statement& statement) noexcept override;
  void Ran(const engine::Statement* statement, std::string_view sql, const engine::RowRunTold& told) noexcept override;

  void BindByColumn(engine::Statement& statement, int at, const Value& value, std::size_t column);
  void NoteBound(trace::StatementRun& run, int at, const Value& value) noexcept;
  void Describe(const PendingChange& change, engine::SendRow& row) const;
  [[gnu::noinline]] void DescribeColumns(const PendingChange& change, engine::SendRow& row) const;
  [[gnu::noinline]] void DescribeKeyOfColumns(const PendingChange& change, engine::SendRow& row) const;
  [[gnu::noinline]] void SavedNew(const engine::SendRow& row, const engine::Statement* stored);
  void AskForValues(const PendingChange& change) const noexcept;
  static const Value* ValuesOf(const engine::SendRow& row, engine::RowSide side) noexcept {
    return static_cast<const Value*>(side == engine::RowSide::Read ? row.read : row.now);
  }
  std::vector<Value> RowOf(const engine::Statement& statement) const;
  std::string RowName(const engine::SendRow& row) const;
  std::string Sending() const;
  std::string Failed() const;
  [[noreturn]] void ThrowSendFailed(const engine::Failure& failure);
  [[noreturn]] void ThrowStopped(const engine::SendStopped& stopped);

  Connection& connection_;
  engine::Database& database_;
  const QueryShape& shape_;
  std::string source_;  // the engine's name, for the conflicts' entries
  const ColumnMask noColumns_;
  // The rows being sent, one taken ahead of the row the engine is given:
  // its values are asked of memory while the row before is sent, so that
  // the engine does not wait for them (a large send's values lie far beyond
  // the processor's caches).
  PendingRows* pending_ = nullptr;
  PendingChange ahead_;
  bool anyAhead_ = false;
  SendReport report_;
  trace::EngineStatementRuns runs_;  // only while someone listens
};

// The values bound are the recordset's own, which stay unchanged while the
// rows are sent, so text is bound without a copy. Text, integers and Null,
// nearly every value a send binds, go straight to the engine; any other
// value, and a value the engine refuses, take the column's own way, which
// words the failure.
inline bool BindDirectly(engine::Statement& engine, int at, const Value& v) noexcept {
  try {
    if (const std::string* text = v.TextIf()) {
      engine.BindText(at, *text, engine::TextLifetime::OutlivesBinding);
      return true;
    }
    if (const std::int64_t* integer = v.IntegerIf()) {
      engine.BindInteger(at, *integer);
      return true;
    }
    switch (v.kind()) {
      case Value::Kind::Empty:
      case Value::Kind::Null: engine.BindNull(at); return true;
      default: return false;
    }
  } catch (const engine::Failure&) {
    return false;
  }
}

}  // namespace data
