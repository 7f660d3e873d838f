#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/changes/ColumnMask.h"
#include "data/changes/PendingChange.h"
#include "data/connection/Query.h"
#include "data/connection/Statement.h"
#include "data/engine/Failure.h"
#include "data/engine/TableShape.h"

namespace data {

class Connection;
namespace engine { class Database; class Failure; class RowBatch; class Statement; }

// Sends a client recordset's pending rows in one transaction, with the
// optimistic checks of a batch update: a changed row is found by its key and
// the values it had when read for the columns that changed, a deleted row by
// its key and every value read. A row that conflicts or that the database
// refuses is undone alone (by its statement's own rollback, or by a
// savepoint of its own where the table's triggers or conflict clauses could
// leave part of it behind) and reported, while the others are committed. A
// failure that is not one row's (a lock that is never released, a full disk,
// a commit that fails) rolls back all and throws: nothing is then saved and
// every change still waits. The engine writes the statements; this class
// only runs them.
//
// Where the engine allows it, a long run of changed rows that change the same
// columns of a table keyed by one integer column goes in groups, one UPDATE
// for each group of rows, with the same checks for every row; a group the
// database refuses is sent again row by row, so that only the row at fault
// is refused. Fewer rows than a group, as in most sends, go one by one.
// Either way each row ends saved, in conflict or refused just the same.
//
// Where the engine sends rows together (Feature::RowBatches), every row goes
// to it at once, and the rows it could not save as read are read back by
// their keys in a second batch, in the same transaction: a send of any size
// then waits for the server a few times, not once a row.
class BatchSender {
 public:
  BatchSender(Connection& connection, const QueryShape& shape);

  SendReport Send(PendingRows& changes);
  SendReport Send(const std::vector<PendingChange>& changes);

  // One run-time error for the rows that were not saved, with one entry per
  // row in the connection's Errors. Does nothing when all were saved.
  static void ReportUnsavedRows(Connection& connection, const QueryShape& shape, SendReport& report,
                                std::size_t rowsSent);

 private:
  // The statements a send prepares, each once per shape of row.
  enum class StatementKind : std::uint8_t { Update, Delete, Insert, ReadBackByKey, ReadBackByRowId, GroupedUpdate };
  static constexpr std::size_t kStatementKinds = 6;
  struct StatementKey {
    StatementKind kind;
    ColumnMask columns;
    bool operator==(const StatementKey&) const = default;
  };
  struct StatementKeyHash {
    std::size_t operator()(const StatementKey& k) const noexcept {
      return k.columns.Hash() * 8 + static_cast<std::size_t>(k.kind);
    }
  };

  void SendRow(const PendingChange& change, SendReport& report);
  RowOutcome SendOne(const PendingChange& change, SendReport& report);
  bool MaySendInGroups() const;
  bool Groupable(const PendingChange& change) const;
  std::size_t GroupRows(const ColumnMask& changed) const;
  std::int64_t KeyOf(const PendingChange& change) const;
  void Hold(const PendingChange& change, SendReport& report);
  void SendHeldRowByRow(SendReport& report);
  void SendHeldAsGroup(SendReport& report);
  bool HeldKeysDistinct() const;
  void GroupRefused(const engine::Failure& failure);
  void TakeGroupOutcome(SendReport& report);
  std::string Failed() const;
  [[noreturn]] void ThrowSendFailed(const engine::Failure& failure);
  [[noreturn]] void ThrowTransactionEnded();
  RowOutcome Refused(const PendingChange& change, const engine::Failure& failure, SendReport& report);
  void Conflicted(const PendingChange& change, SendReport& report, std::optional<std::vector<Value>> inDatabase);
  struct RowInBatch;
  void SendOneByOne(PendingChange& change, PendingRows& changes, SendReport& report);
  void SendTogether(PendingChange& change, PendingRows& changes, SendReport& report);
  void AddToBatch(const PendingChange& change, engine::RowBatch& batch, RowInBatch& row);
  void AddReadBack(const PendingChange& change, engine::RowBatch& reads, RowInBatch& row);
  void RunBatch(engine::RowBatch& batch);
  void TakeRowFromBatch(const PendingChange& change, const RowInBatch& row, engine::RowBatch& batch,
                        engine::RowBatch& reads, SendReport& report);
  const std::string& TextFor(StatementKind kind, engine::SendStatement statement, const ColumnMask& columns);
  void BindInBatch(engine::Statement& s, int& index, const Value& v, std::size_t column);
  bool ReadFound(engine::Statement& s, std::vector<Value>& into);
  bool StatementsMayLeavePartialWork();
  bool KeyHasNull(const PendingChange& change) const;
  RowOutcome RunUpdate(const PendingChange& change);
  RowOutcome RunDelete(const PendingChange& change);
  RowOutcome RunInsert(const PendingChange& change, SendReport& report);
  RowOutcome OneRowChanged() const;
  ColumnMask ChangedColumns(const PendingChange& change) const;
  bool ReadFoundRow(Statement& s, std::vector<Value>& into);
  std::vector<Value> ReadBackInserted(const PendingChange& change);
  std::optional<std::vector<Value>> ReadByKeyRead(const PendingChange& change);
  template <class BuildSql>
  Statement& Cached(StatementKind kind, const ColumnMask& columns, BuildSql&& buildSql);
  Statement& GroupedUpdate(const ColumnMask& changed, std::size_t rows);
  std::string Sql(engine::SendStatement kind, const engine::Columns& columns = {}, std::size_t rows = 1) const;
  void StepRow(Statement& statement);
  void Bind(Statement& s, int& index, const Value& v, std::size_t column);
  static bool BindDirectly(engine::Statement& engine, int at, const Value& v) noexcept;
  void BindKey(Statement& s, int& index, const RowValues& values);
  template <class Work>
  void RunTransactionStep(Work&& work);
  std::string RowName(const PendingChange& change) const;

  Connection& connection_;
  engine::Database& database_;
  const QueryShape& shape_;
  const std::string sending_;
  std::string source_;  // the engine's name, for the conflicts' entries
  const ColumnMask noColumns_;
  std::unordered_map<StatementKey, Statement, StatementKeyHash> statements_;
  std::unordered_map<StatementKey, std::string, StatementKeyHash> texts_;  // for rows sent together
  struct LastUsed {
    ColumnMask columns;
    Statement* statement = nullptr;
  };
  std::array<LastUsed, kStatementKinds> lastUsed_;  // by kind
  bool needSavepoints_ = false;  // the table's rules could leave part of a failed statement behind
  // Rows waiting to go as one group, all changing the same columns, and how
  // many make a group of that shape; the keys the group's statement gave back.
  std::vector<PendingChange> held_;
  std::size_t groupRows_ = 0;
  std::vector<std::int64_t> returned_;
};

// The values bound are the recordset's own, which stay unchanged while the
// rows are sent, so text is bound without a copy; every statement is reset
// before the send returns. Text, integers and Null, nearly every value a
// send binds, go straight to the engine; any other value, and a value the
// engine refuses, take the statement's own way, which words the failure.
inline bool BatchSender::BindDirectly(engine::Statement& engine, int at, const Value& v) noexcept {
  try {
    if (const std::string* text = v.TextIf()) {
      engine.BindText(at, *text, engine::TextLifetime::OutlivesBinding);
      return true;
    }
    switch (v.kind()) {
      case Value::Kind::Integer: engine.BindInteger(at, v.AsInteger()); return true;
      case Value::Kind::Empty:
      case Value::Kind::Null: engine.BindNull(at); return true;
      default: return false;
    }
  } catch (const engine::Failure&) {
    return false;
  }
}

}  // namespace data
