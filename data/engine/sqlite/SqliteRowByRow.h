#pragma once

#include <cstdint>
#include <vector>

#include "data/engine/RowSend.h"
#include "data/engine/TableShape.h"
#include "data/engine/sqlite/SqliteSendStatements.h"

namespace data::engine::sqlite {

class SqliteDatabase;

// A send's rows each in a statement of its own, within a savepoint of its
// own where the statement could leave part of its work behind (the table's
// rules, or a Null in the key read that could match more than one row). A
// row ends saved, in conflict (read back by its key at once, after its
// savepoint undid whatever its statement left) or refused.
class RowByRow {
 public:
  RowByRow(SqliteDatabase& database, const TableShape& shape, RowsToSend& rows, SendStatements& statements, bool savepointEach);

  void Send(const SendRow& row);
  // The row another writer changed or deleted, read by its key as read and told as its conflict.
  void Conflicted(const SendRow& row);

  // Runs `work` on `s` (it gives back the rows changed or returned), told
  // to the trace when `telling`, a failure too.
  template <class Work>
  std::int64_t Run(SqliteStatement& s, std::int64_t rowsCarried, bool telling, Work&& work);

 private:
  template <class Work>
  [[gnu::noinline]] std::int64_t RunTold(SqliteStatement& s, std::int64_t rowsCarried, Work& work);
  enum class Outcome : std::uint8_t { Saved, Conflict, Refused };
  Outcome RunStatement(const SendRow& row, bool telling);
  Outcome RunUpdate(const SendRow& row, bool telling);
  Outcome RunDelete(const SendRow& row, bool telling);
  Outcome RunInsert(const SendRow& row, bool telling);
  void ReadBackInserted(const SendRow& row, bool telling);
  // A step around the rows (a savepoint, its release) whose failure stops the send.
  template <class Work>
  void Around(Work&& work);

  SqliteDatabase& database_;
  const TableShape& shape_;
  RowsToSend& rows_;
  SendStatements& statements_;
  bool savepointEach_;
  // A new row's key as given, to read it back by; made for the first new row.
  std::vector<Parameter> keyNow_;
};

// Told only while someone listens: that way stays out of the way of a send
// that nobody watches.
template <class Work>
std::int64_t RowByRow::Run(SqliteStatement& s, std::int64_t rowsCarried, bool telling, Work&& work) {
  if (!telling) [[likely]] return work();
  return RunTold(s, rowsCarried, work);
}

template <class Work>
std::int64_t RowByRow::RunTold(SqliteStatement& s, std::int64_t rowsCarried, Work& work) {
  rows_.Starting(s);
  std::int64_t rows = 0;
  try {
    rows = work();
  } catch (const Failure& failure) {
    rows_.Ran(&s, {}, RowRunTold{0, rowsCarried, s.ReadsOnly(), &failure});
    throw;
  }
  rows_.Ran(&s, {}, RowRunTold{rows, rowsCarried, s.ReadsOnly(), nullptr});
  return rows;
}

}  // namespace data::engine::sqlite
