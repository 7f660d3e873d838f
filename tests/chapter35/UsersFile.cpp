/*
 * Writes and reads the users table through SQLite directly, so that a test can compare what is in
 * the file with what the window shows. RawConnection owns the database handle, and the free
 * functions open one for a single job and close it before they return. SQLite errors in opening,
 * preparing, executing and inserting are reported as non-fatal test failures, after which the code
 * goes on or returns early. OpenHandlesTo instead asks the system which files this process holds
 * open.
 */
#include "tests/chapter35/UsersFile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace chapter35test {

namespace {

// Insert fills the columns by position, so their order here must match User. AUTOINCREMENT never
// gives out a number again, even after its row is deleted.
constexpr const char* kCreateTable =
    "CREATE TABLE tbl_Korisnici ("
    " UserID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Username VARCHAR(50) NOT NULL,"
    " Password VARCHAR(50),"
    " Ime VARCHAR(50),"
    " Prezime VARCHAR(50),"
    " DatumRodjenja DATE,"
    " Telefon VARCHAR(30));";

struct Finalize {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using StatementHandle = std::unique_ptr<sqlite3_stmt, Finalize>;

// Returns null when the statement cannot be prepared, so callers check before stepping.
StatementHandle Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  StatementHandle stmt(raw);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  return stmt;
}

}  // namespace

void RawConnection::Close::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

RawConnection::RawConnection(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually hands back a handle even when opening fails, so it is owned before the result
  // is checked.
  db_.reset(raw);
  EXPECT_EQ(rc, SQLITE_OK) << file;
}

void RawConnection::Exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  sqlite3_free(message);
}

std::vector<User> RawConnection::Users() {
  std::vector<User> users;
  StatementHandle stmt = Prepare(
      db_.get(), "SELECT UserID, Username, Password, Ime, Prezime, DatumRodjenja, Telefon FROM tbl_Korisnici ORDER BY UserID");
  if (!stmt) return users;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    User user;
    for (int c = 0; c < static_cast<int>(user.size()); ++c) {
      // Leaves the cell without a value, which keeps NULL apart from an empty text.
      if (sqlite3_column_type(stmt.get(), c) == SQLITE_NULL) continue;
      // Numbers come back as text too, such as "21". SQLite's buffer lasts only until the next
      // step, so the text is copied.
      user[static_cast<std::size_t>(c)] = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), c));
    }
    users.push_back(user);
  }
  return users;
}

void RawConnection::Insert(const std::vector<User>& users) {
  StatementHandle insert = Prepare(db_.get(), "INSERT INTO tbl_Korisnici VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  if (!insert) return;
  for (const User& user : users) {
    // A statement that has been stepped must be reset before it can be bound again.
    sqlite3_reset(insert.get());
    for (int c = 0; c < static_cast<int>(user.size()); ++c) {
      const auto& cell = user[static_cast<std::size_t>(c)];
      if (cell) {
        sqlite3_bind_text(insert.get(), c + 1, cell->c_str(), -1, SQLITE_TRANSIENT);
      } else {
        // Bindings survive a reset: without this, an absent cell would take the previous user's
        // value.
        sqlite3_bind_null(insert.get(), c + 1);
      }
    }
    EXPECT_EQ(sqlite3_step(insert.get()), SQLITE_DONE) << sqlite3_errmsg(db_.get());
  }
}

void CreateUsersFile(const std::filesystem::path& file, const std::vector<User>& users, int lastNumberUsed) {
  RawConnection db(file);
  db.Exec(kCreateTable);
  db.Insert(users);
  if (lastNumberUsed > 0) {
    // A row that existed once and was deleted: the numbering goes on after it.
    const std::string n = std::to_string(lastNumberUsed);
    // With 20, the next row added gets 21. The number must not belong to one of the users, or the
    // INSERT fails and the DELETE after it is not run.
    db.Exec("INSERT INTO tbl_Korisnici (UserID, Username) VALUES (" + n + ", 'gone');"
            "DELETE FROM tbl_Korisnici WHERE UserID = " + n + ";");
  }
}

std::vector<User> ReadUsers(const std::filesystem::path& file) { return RawConnection(file).Users(); }

int OpenHandlesTo(const std::filesystem::path& file) {
  // The links under /proc/self/fd hold resolved paths, so the target is resolved as well; the weak
  // form also accepts a file that does not exist yet.
  const auto target = std::filesystem::weakly_canonical(file);
  int count = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    // A descriptor whose link cannot be read is passed over instead of throwing.
    std::error_code unreadable;
    if (std::filesystem::read_symlink(fd.path(), unreadable) == target && !unreadable) ++count;
  }
  return count;
}

}  // namespace chapter35test
