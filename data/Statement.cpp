#include "data/Statement.h"

#include "data/Connection.h"
#include "data/ProviderError.h"
#include "data/RuntimeError.h"
#include "data/ValueCodec.h"

namespace data {

Statement::Statement(Connection& connection, std::string_view sql, std::string what)
    : connection_(&connection), what_(std::move(what)) {
  sqlite3* db = connection.Handle();
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
  stmt_.reset(raw);
  if (rc != SQLITE_OK) Fail(sqlite3_extended_errcode(db));
}

Statement::Statement(Connection& connection, sqlite3_stmt* prepared, std::string what) noexcept
    : connection_(&connection), stmt_(prepared), what_(std::move(what)) {}

bool Statement::Step() {
  const int rc = sqlite3_step(stmt_.get());
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(sqlite3_extended_errcode(connection_->Handle()));
}

void Statement::Reset() noexcept {
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

void Statement::Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding) {
  const int rc = BindColumnValue(stmt_.get(), index, value, column, valueOutlivesBinding);
  if (rc != SQLITE_OK) {
    const std::string name = column ? " for the column \"" + column->name + "\"" : "";
    ThrowProviderFailure(*connection_, rc, ErrorNumber::ProviderFailure,
                         what_ + " failed: the value" + name + " could not be passed to the database (" +
                             sqlite3_errstr(rc) + ").");
  }
}

void Statement::Fail(int code) const {
  const std::string engine = EngineMessage(connection_->Handle());
  // A table renamed or dropped by another program shows only when the statement runs.
  const bool noTable = engine.rfind("no such table", 0) == 0;
  ThrowProviderFailure(*connection_, code, noTable ? ErrorNumber::TableNotFound : ErrorNumber::ProviderFailure,
                       what_ + " in \"" + connection_->DataSource() + "\" failed: " + FailureInPlainWords(code, engine) + ".");
}

std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace data
