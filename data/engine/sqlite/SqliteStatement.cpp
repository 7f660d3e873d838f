/*
 * Carries out binding, stepping and column description through SQLite's C interface. A Step that
 * finds a row fills row_ at once through ReadRow, so values are then read from the cells without
 * further calls. Text and blob cells point into SQLite's own memory and hold only until the
 * statement is stepped, reset or finalized. Bind failures throw through BindFailed.
 */
#include "data/engine/sqlite/SqliteStatement.h"

#include "data/engine/sqlite/SqliteFailure.h"

namespace data::engine::sqlite {

namespace {

std::string_view TextOf(const char* s) { return s ? std::string_view(s) : std::string_view(); }

// Sets only what the value's type needs: this runs for every value read.
void Fill(Cell& cell, sqlite3_value* v) noexcept {
  // The type is asked before any accessor runs, since an accessor may convert the value and change
  // the answer.
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: cell.type = Cell::Type::Null; return;
    case SQLITE_INTEGER:
      cell.type = Cell::Type::Integer;
      cell.integer = sqlite3_value_int64(v);
      return;
    case SQLITE_FLOAT:
      cell.type = Cell::Type::Double;
      cell.real = sqlite3_value_double(v);
      return;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      cell.type = Cell::Type::Text;
      // The size is asked after the text, so it counts the bytes of the UTF-8 form just fetched,
      // without its terminator.
      cell.size = static_cast<std::size_t>(sqlite3_value_bytes(v));
      cell.data = p ? p : "";
      return;
    }
    default: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      cell.type = Cell::Type::Blob;
      cell.size = static_cast<std::size_t>(sqlite3_value_bytes(v));
      // SQLite gives a null pointer for a blob of no bytes; the empty literal keeps data non-null
      // with size 0.
      cell.data = p ? p : "";
      return;
    }
  }
}

}  // namespace

// A failed bind leaves no message on the handle; the code's own words tell it.
void SqliteStatement::BindFailed(int resultCode) const { throw FailureOf(resultCode, sqlite3_errstr(resultCode)); }

[[gnu::hot]] void SqliteStatement::BindNull(int index) { CheckBind(sqlite3_bind_null(stmt_, index)); }

[[gnu::hot]] void SqliteStatement::BindInteger(int index, std::int64_t value) { CheckBind(sqlite3_bind_int64(stmt_, index, value)); }

void SqliteStatement::BindDouble(int index, double value) { CheckBind(sqlite3_bind_double(stmt_, index, value)); }

// With OutlivesBinding SQLite keeps only the pointer, so the caller's buffer must stay unchanged
// until the parameter is bound again or cleared; otherwise SQLite takes its own copy before
// returning.
[[gnu::hot]] void SqliteStatement::BindText(int index, std::string_view utf8, TextLifetime lifetime) {
  CheckBind(sqlite3_bind_text64(stmt_, index, utf8.data(), utf8.size(),
                                lifetime == TextLifetime::OutlivesBinding ? SQLITE_STATIC : SQLITE_TRANSIENT,
                                SQLITE_UTF8));
}

[[gnu::hot]] bool SqliteStatement::Step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) {
    ReadRow();
    return true;
  }
  if (rc == SQLITE_DONE) return false;
  Check(rc, db_);
  return false;
}

// The result of sqlite3_reset repeats the last step's error and is ignored here. Clearing the
// bindings then drops the pointers to text bound without a copy.
[[gnu::hot]] void SqliteStatement::Reset() noexcept {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

// One look-up of each column, then the value's own accessors.
void SqliteStatement::ReadRow() noexcept {
  Cell* cell = row_.data();
  const int columns = static_cast<int>(row_.size());
  for (int i = 0; i < columns; ++i) Fill(cell[i], sqlite3_column_value(stmt_, i));
}

ColumnDescription SqliteStatement::Describe(int index) const noexcept {
  ColumnDescription d;
  d.name = TextOf(sqlite3_column_name(stmt_, index));
  d.declaredType = TextOf(sqlite3_column_decltype(stmt_, index));
  const char* database = sqlite3_column_database_name(stmt_, index);
  const char* table = sqlite3_column_table_name(stmt_, index);
  const char* origin = sqlite3_column_origin_name(stmt_, index);
  // SQLite names no origin for an expression such as a+1, so the three are set together or not at
  // all.
  if (database && table && origin) d.originDatabase = database, d.originTable = table, d.originColumn = origin;
  // "main" is SQLite's name for the file the connection was opened on; attached files and
  // temporary tables have other names.
  d.ownTable = database && std::string_view(database) == "main";
  return d;
}

}  // namespace data::engine::sqlite
