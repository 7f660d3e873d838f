#pragma once

#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace common {

// A new connection, stored in the window's member before it is opened with
// g_sConnString, so that a failed open leaves the unopened connection there.
void OpenConnection(std::shared_ptr<data::Connection>& connection);

// The windows that keep their objects open a table the same way: a new
// connection, then a new client-side recordset for batch updates over the
// query for `tableName`. Each object goes into its member as soon as it
// exists; the objects held before are dropped, not closed. A window about to
// paint the first rows opens the recordset with its reading paused
// (Recordset::PauseReading).
enum class ReadingAtOpen { InTheBackground, Paused };
void OpenClientRecordset(std::shared_ptr<data::Connection>& connection, std::shared_ptr<data::Recordset>& recordset,
                         const std::string& tableName, ReadingAtOpen reading = ReadingAtOpen::InTheBackground);

// What every Unload does: closes and releases the recordset, then the
// connection, each step ignoring any error (objects never created or opened).
void CloseAndRelease(std::shared_ptr<data::Recordset>& recordset, std::shared_ptr<data::Connection>& connection);

}  // namespace common
