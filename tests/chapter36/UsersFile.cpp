/*
 * Builds, reads and inspects the SQLite files that the tests run against, going straight through
 * the SQLite C API. The helpers that write or read rows open a connection of their own, prepare
 * one statement, step through it and close everything on return, so no handle outlasts the call.
 * Inside them a failed open or prepare becomes an exception, whereas RawConnection hands SQLite's
 * result code back to the test. The last two functions look at the file from outside SQLite, as
 * raw bytes and as open descriptors of this process.
 */
#include "tests/chapter36/UsersFile.h"

#include <sqlite3.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace chapter36test {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE tbl_Korisnici ("
    " UserID INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Username VARCHAR(50) NOT NULL,"
    " Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50),"
    " DatumRodjenja DATE, Telefon VARCHAR(30))";

// Lets unique_ptr finalize a statement on every way out, exceptions included.
struct Finalize {
  void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// When preparing fails SQLite leaves stmt null, so the throw leaks nothing. The message is read
// from the connection at once, before another call can replace it.
Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error("test SQL failed: " + std::string(sqlite3_errmsg(db)) + " in " + sql);
  return Statement(stmt);
}

void BindText(sqlite3_stmt* stmt, int index, const std::optional<std::string>& text) {
  if (text)
    sqlite3_bind_text(stmt, index, text->c_str(), -1, SQLITE_TRANSIENT);
  else
    sqlite3_bind_null(stmt, index);
}

std::optional<std::string> ColumnText(sqlite3_stmt* stmt, int index) {
  // The type is asked first because sqlite3_column_text gives a null pointer for NULL, from which
  // a std::string must not be built. An empty text is not NULL and comes back as an empty string.
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, index)));
}

// Connection for the helpers in this file: it closes itself, and it throws where RawConnection
// would return a code.
class File {
 public:
  File(const std::filesystem::path& file, int flags) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // SQLite usually gives a handle even when opening fails, and that handle must be closed too.
    // Owning it before rc is checked lets the throw below release it.
    db_.reset(db);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open test file " + file.string());
  }
  sqlite3* get() const { return db_.get(); }
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
      throw std::runtime_error("test SQL failed: " + std::string(sqlite3_errmsg(db_.get())));
  }

 private:
  struct Close {
    // sqlite3_close_v2 accepts a connection that still has unfinalized statements and frees it
    // once the last of them is finalized.
    void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Close> db_;
};

}  // namespace

void RawConnection::Close::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

// Without SQLITE_OPEN_CREATE a file that is not there is an error, not a new empty database.
RawConnection::RawConnection(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  db_.reset(db);
  if (rc != SQLITE_OK) throw std::runtime_error("cannot open test file " + file.string());
}

// Unless the test sends its own BEGIN, SQLite commits each statement by itself, so a change is
// visible to other connections when this returns 0.
int RawConnection::Exec(const std::string& sql) { return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr); }

// The text belongs to the latest call on this connection, so read it before the next Exec.
std::string RawConnection::LastMessage() const { return sqlite3_errmsg(db_.get()); }

void CreateUsersFile(const std::filesystem::path& file, const std::vector<User>& users) {
  // Declared before the statement, so it is destroyed after it: the statement is finalized first,
  // then the connection closed. ReadUsers, ReadUserIds and StoredValue keep the same order.
  File db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.Exec(kCreateTable);
  Statement insert = Prepare(db.get(),
                             "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
                             " VALUES (?, ?, ?, ?, ?, ?)");
  db.Exec("BEGIN");  // one commit for all the rows, however many
  for (const User& u : users) {
    // A statement that has been stepped takes no new bindings until it is reset. On the first pass
    // the reset does nothing.
    sqlite3_reset(insert.get());
    // Parameters count from 1, unlike the result columns in ReadUsers, which count from 0. UserID
    // is left out of the INSERT, so SQLite numbers the rows 1, 2, ... in the order of users.
    BindText(insert.get(), 1, u.Username);
    BindText(insert.get(), 2, u.Password);
    BindText(insert.get(), 3, u.Ime);
    BindText(insert.get(), 4, u.Prezime);
    BindText(insert.get(), 5, u.DatumRodjenja);
    BindText(insert.get(), 6, u.Telefon);
    // On this throw the connection closes with the transaction still open, which rolls back the
    // rows inserted so far; the table, created before BEGIN, stays.
    if (sqlite3_step(insert.get()) != SQLITE_DONE) throw std::runtime_error("cannot insert a test row");
  }
  insert.reset();
  db.Exec("COMMIT");
}

std::vector<User> ReadUsers(const std::filesystem::path& file) {
  File db(file, SQLITE_OPEN_READONLY);
  Statement select = Prepare(db.get(),
                             "SELECT Username, Password, Ime, Prezime, DatumRodjenja, Telefon"
                             " FROM tbl_Korisnici ORDER BY UserID");
  std::vector<User> users;
  while (sqlite3_step(select.get()) == SQLITE_ROW) {
    User u;
    // Username is the one text of User that cannot be empty of a value, so a NULL would show up as
    // this marker.
    u.Username = ColumnText(select.get(), 0).value_or("<null>");
    u.Password = ColumnText(select.get(), 1);
    u.Ime = ColumnText(select.get(), 2);
    u.Prezime = ColumnText(select.get(), 3);
    u.DatumRodjenja = ColumnText(select.get(), 4);
    u.Telefon = ColumnText(select.get(), 5);
    users.push_back(u);
  }
  return users;
}

std::vector<long long> ReadUserIds(const std::filesystem::path& file) {
  File db(file, SQLITE_OPEN_READONLY);
  Statement select = Prepare(db.get(), "SELECT UserID FROM tbl_Korisnici ORDER BY UserID");
  std::vector<long long> ids;
  while (sqlite3_step(select.get()) == SQLITE_ROW) ids.push_back(sqlite3_column_int64(select.get(), 0));
  return ids;
}

std::string StoredValue(const std::filesystem::path& file, long long userId, const std::string& column) {
  File db(file, SQLITE_OPEN_READONLY);
  // A placeholder can stand for a value but not for a column name, so the name is put into the SQL
  // as a quoted identifier and only userId is bound.
  Statement select =
      Prepare(db.get(), "SELECT typeof(\"" + column + "\"), \"" + column + "\" FROM tbl_Korisnici WHERE UserID = ?");
  sqlite3_bind_int64(select.get(), 1, userId);
  if (sqlite3_step(select.get()) != SQLITE_ROW) return "no such row";
  const std::string type = ColumnText(select.get(), 0).value_or("?");
  if (type == "null") return type;
  // The type comes first so that equal texts stored differently can be told apart: the number 5
  // gives "integer 5", the text 5 gives "text 5".
  return type + " " + ColumnText(select.get(), 1).value_or("");
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  // A file that is empty or cannot be opened puts nothing into the stream, and the result is an
  // empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

int OpenHandlesTo(const std::filesystem::path& file) {
  // The links under /proc hold absolute, resolved paths, so the file's path is brought to that
  // form before comparing. The weak variant also accepts a file that does not exist.
  const std::filesystem::path target = std::filesystem::weakly_canonical(file);
  const std::string journal = target.string() + "-journal";
  int count = 0;
  std::error_code ec;
  // Linux lists each open descriptor of the process here as a symbolic link to what it has open.
  // If the folder cannot be read, ec takes the error, the loop does not run and the count is 0.
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code readError;
    const std::filesystem::path link = std::filesystem::read_symlink(entry.path(), readError);
    if (readError) continue;
    if (link == target || link.string() == journal) ++count;
  }
  return count;
}

}  // namespace chapter36test
