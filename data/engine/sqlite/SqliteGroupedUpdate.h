#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/engine/RowSend.h"
#include "data/engine/TableShape.h"
#include "data/engine/sqlite/SqliteRowByRow.h"
#include "data/engine/sqlite/SqliteSendStatements.h"

namespace data::engine::sqlite {

class SqliteDatabase;

// A long run of changed rows that change the same columns of a table keyed
// by one integer column, sent as one UPDATE ... FROM (VALUES ...) RETURNING
// for each group of rows, with the same checks for every row as one row's
// statement makes. A key missing from what the group gives back is that
// row's conflict; a group the engine refuses (and undoes alone) goes again
// row by row, so that only the row at fault is refused. Fewer rows than a
// group go row by row.
class GroupedUpdate {
 public:
  GroupedUpdate(SqliteDatabase& database, const TableShape& shape, RowsToSend& rows, SendStatements& statements, RowByRow& single)
      : database_(database), shape_(shape), rows_(rows), statements_(statements), single_(single) {}

  // Whether the table's rows may go in groups at all.
  static bool MayGroup(const SqliteDatabase& database, const TableShape& shape, bool savepointEach);
  bool Groupable(const SendRow& row) const;

  // Holds the row for its group, sending the group once it is full; rows
  // that change other columns than those held end the group, so that every
  // row is sent in its turn.
  void Hold(const SendRow& row);
  // The rows held, each alone.
  void SendHeldRowByRow();

 private:
  [[gnu::noinline]] void AddSlot(const SendRow& row);
  bool HeldKeysDistinct() const;
  void SendHeldAsGroup();
  void TakeGroupOutcome();

  SqliteDatabase& database_;
  const TableShape& shape_;
  RowsToSend& rows_;
  SendStatements& statements_;
  RowByRow& single_;
  std::span<const SendRow> Held() const noexcept { return {slots_.data(), held_}; }

  std::vector<SendRow> slots_;  // the first held_ are the rows held
  std::size_t held_ = 0;
  std::size_t groupRows_ = 0;                               // how many rows make a group of the held rows' shape
  std::size_t groupRowsOf_ = static_cast<std::size_t>(-1);  // the columns changed that groupRows_ is for
  std::vector<std::int64_t> returned_;
};

}  // namespace data::engine::sqlite
