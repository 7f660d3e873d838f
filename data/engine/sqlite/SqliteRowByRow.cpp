/*
 * Sends changed rows one at a time within a transaction that is already open, telling RowsToSend
 * whether each was saved, refused or in conflict. Send runs the statement for the row's kind of
 * change: a failure that is one row's refusal lets the next row go on, while another Failure of
 * the statement becomes a SendStopped that ends the send. GroupedUpdate falls back on Send for
 * held rows that do not go as a group, and uses Conflicted for those its group did not give back.
 */
#include "data/engine/sqlite/SqliteRowByRow.h"

#include "data/engine/StatementText.h"
#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine::sqlite {

RowByRow::RowByRow(SqliteDatabase& database, const TableShape& shape, RowsToSend& rows, SendStatements& statements,
                   bool savepointEach)
    : database_(database),
      shape_(shape),
      rows_(rows),
      statements_(statements),
      savepointEach_(savepointEach) {}

// Turns a Failure of a step around the row's statement (a savepoint, a read-back) into a
// SendStopped, so that the catch in Send cannot take it for the row's refusal.
template <class Work>
void RowByRow::Around(Work&& work) {
  try {
    work();
  } catch (const Failure& failure) {
    throw SendStopped{SendStopped::Why::Step, failure};
  }
}

[[gnu::hot]] RowByRow::Outcome RowByRow::RunUpdate(const SendRow& row, bool telling) {
  const ColumnMask& changed = row.columns;
  // With no column changed there is nothing to set: the row counts as saved without a statement,
  // and so without a check for a conflict.
  if (!changed.Any()) return Outcome::Saved;
  const auto [s, parameters] = statements_.For(SendStatement::Update, changed);
  rows_.Bind(s, 1, row, parameters, telling);
  const std::int64_t rows = Run(s, 1, telling, [&]() -> std::int64_t {
    s.Step();
    return database_.RowsChanged();
  });
  // Exactly one row must have changed: a count of 0 is a conflict, and so is 2, whose changes are
  // undone where Send opened a savepoint for the row.
  return rows == 1 ? Outcome::Saved : Outcome::Conflict;
}

RowByRow::Outcome RowByRow::RunDelete(const SendRow& row, bool telling) {
  const auto [s, parameters] = statements_.For(SendStatement::Delete);
  rows_.Bind(s, 1, row, parameters, telling);
  const std::int64_t rows = Run(s, 1, telling, [&]() -> std::int64_t {
    s.Step();
    return database_.RowsChanged();
  });
  return rows == 1 ? Outcome::Saved : Outcome::Conflict;
}

RowByRow::Outcome RowByRow::RunInsert(const SendRow& row, bool telling) {
  const auto [s, parameters] = statements_.For(SendStatement::Insert, row.columns);
  rows_.Bind(s, 1, row, parameters, telling);
  Run(s, 0, telling, [&]() -> std::int64_t {
    s.Step();
    return database_.RowsChanged();
  });
  ReadBackInserted(row, telling);
  return Outcome::Saved;
}

// The new row as the database holds it, with its assigned key and defaults:
// by the key given, or by the row number SQLite gave it.
void RowByRow::ReadBackInserted(const SendRow& row, bool telling) {
  const std::int64_t rowId = database_.LastInsertedRowId();
  SqliteStatement& s = statements_.For(row.keyGiven ? SendStatement::ReadByKey : SendStatement::ReadByRowIdentity).statement;
  if (row.keyGiven) {
    // Made at the first insert that gives its key, then kept for later ones.
    if (keyNow_.empty())
      keyNow_ = ParametersOf(SendStatement::ReadByKey, shape_, ColumnMask(shape_.columns.size()), RowSide::Now);
    rows_.Bind(s, 1, row, keyNow_, telling);
  } else {
    Around([&] { s.BindInteger(1, rowId); });
    if (telling) rows_.NoteBoundIdentity(s, 1, rowId);
  }
  Around([&] {
    Run(s, 0, telling, [&]() -> std::int64_t {
      const bool found = s.Step();
      // Told before the reset, while the statement still stands on the row found.
      rows_.Saved(row, found ? &s : nullptr);
      s.Reset();
      return found ? 1 : 0;
    });
  });
}

// Hands over the row the database now holds under that key, or null when there is none.
void RowByRow::Conflicted(const SendRow& row) {
  const bool telling = rows_.Telling();
  const auto [s, parameters] = statements_.For(SendStatement::ReadByKey);
  rows_.Bind(s, 1, row, parameters, telling);
  Around([&] {
    Run(s, 0, telling, [&]() -> std::int64_t {
      const bool found = s.Step();
      rows_.Conflict(row, found ? &s : nullptr);
      s.Reset();
      return found ? 1 : 0;
    });
  });
}

// A failed statement is left for Send to judge: one row's refusal, or the whole send's failure.
[[gnu::hot]] RowByRow::Outcome RowByRow::RunStatement(const SendRow& row, bool telling) {
  switch (row.change) {
    case RowChange::Update: return RunUpdate(row, telling);
    case RowChange::Delete: return RunDelete(row, telling);
    case RowChange::Insert: return RunInsert(row, telling);
  }
  return Outcome::Saved;
}

[[gnu::hot]] void RowByRow::Send(const SendRow& row) {
  const bool telling = rows_.Telling();
  const bool ownSavepoint = savepointEach_ || row.keyHoldsNull;
  if (ownSavepoint) Around([&] { database_.Savepoint(); });
  Outcome outcome = Outcome::Saved;
  try {
    outcome = RunStatement(row, telling);
  } catch (const Failure& failure) {
    if (!IsOneRowsRefusal(failure.kind)) throw SendStopped{SendStopped::Why::Refused, failure};
    rows_.Refused(row, failure);
    // A rule of the table (RAISE(ROLLBACK), ON CONFLICT ROLLBACK) may have
    // undone the whole transaction, savepoints and the rows before included.
    if (!database_.InTransaction()) throw SendStopped{SendStopped::Why::RowEndedAll, failure};
    outcome = Outcome::Refused;
  }
  // Checked after a success as well: outside a transaction each later row would commit by itself.
  if (!database_.InTransaction()) throw SendStopped{SendStopped::Why::TransactionEnded, database_.LastFailure()};
  if (ownSavepoint) {
    // Rolling back to a savepoint leaves it open, so the release follows whatever the outcome.
    if (outcome != Outcome::Saved) Around([&] { database_.RollbackToSavepoint(); });
    Around([&] { database_.ReleaseSavepoint(); });
  }
  // Read back only once its savepoint has undone whatever its own statement left.
  if (outcome == Outcome::Conflict) Conflicted(row);
  else if (outcome == Outcome::Saved && row.change != RowChange::Insert) rows_.Saved(row, nullptr);
}

}  // namespace data::engine::sqlite
