/*
 * Gives tests their connections and recordsets through the data layer, and the file engine's
 * direct access beside it. Connect and OpenClient work for either engine, since they rely only on
 * the connection string the derived class supplies. Exec and ScalarIn open a raw SQLite connection
 * for each call, so what they write or read does not pass through the recordset under test.
 */
#include "tests/engines/Backend.h"

#include <sqlite3.h>

#include <stdexcept>

#include "data/connection/ConnectionString.h"
#include "tests/support/RawConnection.h"

namespace enginetest {

std::string NameOf(Engine engine) { return engine == Engine::File ? "File" : "Server"; }

std::shared_ptr<data::Connection> Backend::Connect() const {
  auto c = std::make_shared<data::Connection>();
  c->Open(ConnectionString(), "", "", data::adConnectUnspecified);
  return c;
}

std::unique_ptr<data::Recordset> Backend::OpenClient(const std::shared_ptr<data::Connection>& connection,
                                                     const std::string& source) const {
  auto rs = std::make_unique<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  // With the batch lock, edits wait in the recordset until UpdateBatch sends them.
  rs->Open(source, connection, data::adOpenDynamic, data::adLockBatchOptimistic, data::adCmdUnspecified);
  return rs;
}

void FileDatabase::Exec(const std::string& sql) const {
  testsupport::RawConnection db(path_);
  if (db.Exec(sql) != SQLITE_OK) throw std::runtime_error("test SQL failed: " + db.LastMessage() + " in: " + sql);
}

std::string FileDatabase::ConnectionStringFor(const std::filesystem::path& file) {
  return std::string("Provider=") + data::kProvider + ";Data Source=" + file.string() + ";Persist Security Info=False";
}

std::string FileDatabase::ScalarIn(const std::filesystem::path& file, const std::string& sql) {
  const auto rows = testsupport::RawConnection(file).Rows(sql);
  if (rows.empty() || rows[0].empty()) return "";
  return rows[0][0].value_or("NULL");
}

}  // namespace enginetest
