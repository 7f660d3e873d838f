/*
 * Opens and closes the connection and recordset that a window keeps in its own members.
 * OpenClientRecordset builds on OpenConnection, and CloseAndRelease undoes both in reverse order.
 */
#include "common/OpenAndClose.h"

#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "data/errors/RuntimeError.h"

namespace common {

void OpenConnection(std::shared_ptr<data::Connection>& connection) {
  connection = std::make_shared<data::Connection>();
  connection->Open(g_sConnString, "", "", data::adConnectUnspecified);
}

void OpenClientRecordset(std::shared_ptr<data::Connection>& connection, std::shared_ptr<data::Recordset>& recordset,
                         const std::string& tableName, ReadingAtOpen reading) {
  OpenConnection(connection);
  const std::string query = QueryFor(tableName);
  recordset = std::make_shared<data::Recordset>();
  // The cursor location has to be chosen while the recordset is still closed.
  recordset->SetCursorLocation(data::adUseClient);
  if (reading == ReadingAtOpen::Paused) recordset->PauseReading();
  recordset->Open(query, connection, data::adOpenDynamic, data::adLockBatchOptimistic, data::adCmdUnspecified);
}

void CloseAndRelease(std::shared_ptr<data::Recordset>& recordset, std::shared_ptr<data::Connection>& connection) {
  // Each step stands alone, so a recordset that cannot be closed does not keep the connection from
  // being closed and released.
  IgnoringErrors({
      [&] { data::Deref(recordset).Close(); },
      [&] { recordset = nullptr; },
      [&] { data::Deref(connection).Close(); },
      [&] { connection = nullptr; },
  });
}

}  // namespace common
