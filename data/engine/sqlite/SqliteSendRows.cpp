#include "data/engine/sqlite/SqliteDatabase.h"
#include "data/engine/sqlite/SqliteGroupedUpdate.h"
#include "data/engine/sqlite/SqliteRowByRow.h"
#include "data/engine/sqlite/SqliteSendStatements.h"

// How a send's rows travel on SQLite, whose statements cost no round trip:
// each row in its turn, a long run of alike rows in groups where the
// engine has them and the table allows them.

namespace data::engine::sqlite {

void SqliteDatabase::SendRows(const TableShape& shape, RowsToSend& rows) {
  SendRow row;
  if (!rows.Next(row)) return;
  bool savepointEach = true;
  try {
    savepointEach = FailedStatementsMayLeaveWork(shape.table);
  } catch (const Failure& failure) {
    throw SendStopped{SendStopped::Why::Step, failure};
  }
  SendStatements statements(*this, shape, rows);
  RowByRow single(*this, shape, rows, statements, savepointEach);
  if (!GroupedUpdate::MayGroup(*this, shape, savepointEach)) {
    do single.Send(row);
    while (rows.Next(row));
    return;
  }
  GroupedUpdate groups(*this, shape, rows, statements, single);
  do {
    if (groups.Groupable(row)) {
      groups.Hold(row);
    } else {
      groups.SendHeldRowByRow();
      single.Send(row);
    }
  } while (rows.Next(row));
  groups.SendHeldRowByRow();
}

}  // namespace data::engine::sqlite
