/*
 * Builds a SQLite file holding a users table with predictable rows and points the shared
 * connection string at it. Rows go in through one prepared statement inside one transaction, and a
 * failing step that is checked throws with SQLite's own message. Owning pointers hold the
 * connection and the statement, so both are released on that path too. Writing a file does not
 * select it: UseDatabase does that separately, by changing a global that stays set.
 */
#include "tests/recordview/UsersDatabase.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

#include "common/DataSource.h"

namespace testsupport {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// SQLITE_DONE counts as success because that is what sqlite3_step returns for a finished INSERT.
void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

constexpr const char* kCreate =
    "CREATE TABLE tbl_Korisnici ("
    " UserID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Username VARCHAR(50), Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50),"
    " DatumRodjenja DATE, Telefon VARCHAR(30))";
constexpr const char* kInsert =
    "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
    " VALUES (?, ?, ?, ?, ?, ?)";

// Parameters count from 1. An empty string is bound as empty text, distinct from Null, and
// SQLITE_TRANSIENT makes SQLite take its own copy.
void Bind(sqlite3_stmt* statement, int parameter, const std::optional<std::string>& value) {
  if (value)
    sqlite3_bind_text(statement, parameter, value->c_str(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(statement, parameter);
}

}  // namespace

UserRow NumberedUser(int i) {
  const std::string n = std::to_string(i);
  // Pads the day to two digits: 3 gives 2000-01-03. Only 1 to 31 give a real date.
  const std::string day = i < 10 ? "0" + n : n;
  return {"user" + n, "pass" + n, "Ime" + n, "Prezime" + n, "2000-01-" + day, "06" + n};
}

std::vector<UserRow> NumberedUsers(int count) {
  std::vector<UserRow> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(NumberedUser(i));
  return rows;
}

void MakeUsersDatabase(const std::filesystem::path& file, const std::vector<UserRow>& rows) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.string().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Takes ownership before the result is checked, since SQLite can hand back a connection that
  // needs closing even when opening fails.
  Database db(raw);
  Check(rc, db.get());
  // Fails if the file already holds the table, so each call needs a new file.
  Check(sqlite3_exec(db.get(), kCreate, nullptr, nullptr, nullptr), db.get());
  Check(sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr), db.get());
  sqlite3_stmt* rawStatement = nullptr;
  Check(sqlite3_prepare_v2(db.get(), kInsert, -1, &rawStatement, nullptr), db.get());
  // Declared after db and so finalized before it; sqlite3_close refuses a connection with
  // unfinalized statements.
  Statement insert(rawStatement);
  for (const UserRow& row : rows) {
    int parameter = 1;
    // This order must match the column list in kInsert.
    for (const auto* value : {&row.Username, &row.Password, &row.Ime, &row.Prezime, &row.DatumRodjenja, &row.Telefon})
      Bind(insert.get(), parameter++, *value);
    Check(sqlite3_step(insert.get()), db.get());
    // A statement must be reset before new values can be bound for the next row.
    sqlite3_reset(insert.get());
  }
  Check(sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr), db.get());
}

void UseDatabase(const std::filesystem::path& file) { common::g_sConnString = common::ConnectionStringFor(file.string()); }

}  // namespace testsupport
