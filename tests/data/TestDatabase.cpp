#include "tests/data/TestDatabase.h"

#include <stdexcept>

#include <sqlite3.h>

#include "data/ConnectionString.h"

namespace datatest {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE tbl_Korisnici (
  UserID        INTEGER PRIMARY KEY AUTOINCREMENT,
  Username      VARCHAR(50) NOT NULL CHECK (Username <> ''),
  Password      VARCHAR(50),
  Ime           VARCHAR(50),
  Prezime       VARCHAR(50),
  DatumRodjenja DATE,
  Telefon       VARCHAR(30)
);
CREATE TABLE tbl_Tekstovi (
  TekstID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID  INTEGER NOT NULL REFERENCES tbl_Korisnici (UserID),
  Naslov  VARCHAR(100) NOT NULL
);
CREATE VIEW qry_Korisnici AS SELECT UserID, Username, Ime, Prezime FROM tbl_Korisnici;
CREATE VIEW qry_Tekstovi AS
  SELECT t.TekstID, k.Username, t.Naslov FROM tbl_Tekstovi t JOIN tbl_Korisnici k ON k.UserID = t.UserID;
)sql";

struct Handle {
  sqlite3* db = nullptr;
  explicit Handle(const std::filesystem::path& path, int flags = SQLITE_OPEN_READWRITE) {
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open test database");
    sqlite3_busy_timeout(db, 5000);
  }
  ~Handle() { sqlite3_close(db); }
  void Exec(const std::string& sql) const {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error("test SQL failed: " + text + " in: " + sql);
    }
  }
};

}  // namespace

TestDatabase::TestDatabase(int users) : path_(folder_ / "db1.mdb") {
  Handle h(path_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  h.Exec(kSchema);
  h.Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(users) +
         ") INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) "
         "SELECT 'user' || i, 'pw' || i, 'Ime' || i, 'Prezime' || i, printf('1990-01-%02d', (i - 1) % 28 + 1), "
         "'06' || i FROM n WHERE " + std::to_string(users) + " > 0");
}

std::string ConnectionStringFor(const std::filesystem::path& file) {
  return std::string("Provider=") + data::kProvider + ";Data Source=" + file.string() + ";Persist Security Info=False";
}

std::string TestDatabase::ConnectionString() const { return ConnectionStringFor(path_); }

std::shared_ptr<data::Connection> TestDatabase::Connect() const {
  auto c = std::make_shared<data::Connection>();
  c->Open(ConnectionString(), "", "", data::adConnectUnspecified);
  return c;
}

std::unique_ptr<data::Recordset> TestDatabase::OpenClient(const std::shared_ptr<data::Connection>& connection,
                                                          const std::string& source) const {
  auto rs = std::make_unique<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->Open(source, connection, data::adOpenDynamic, data::adLockBatchOptimistic, data::adCmdUnspecified);
  return rs;
}

void TestDatabase::Exec(const std::string& sql) const { Handle(path_).Exec(sql); }

std::string TestDatabase::Scalar(const std::string& sql) const { return ScalarIn(path_, sql); }

std::string TestDatabase::ScalarIn(const std::filesystem::path& file, const std::string& sql) {
  Handle h(file);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(h.db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("test query failed: ") + sqlite3_errmsg(h.db));
  std::string result;
  if (sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    result = text ? reinterpret_cast<const char*>(text) : "NULL";
  }
  sqlite3_finalize(stmt);
  return result;
}

}  // namespace datatest
