/*
 * Builds a throwaway database file for a test and gives the test two ways into it. Connect and
 * OpenClient go through the data layer being tested, while Exec and Scalar use a raw connection of
 * their own, so a test can act as another program or check what the file really holds. The
 * constructor itself fills the file through Exec.
 */
#include "tests/data/TestDatabase.h"

#include <sqlite3.h>

#include <stdexcept>

#include "data/connection/ConnectionString.h"
#include "tests/support/RawConnection.h"

namespace datatest {

namespace {

// Shaped like the sample but not made from its script: here a text holds on
// to its user instead of going with it, so that a send deleting a user who
// still has texts is refused, as the tests of refused sends need.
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

}  // namespace

// `path_` is built from `folder_`, which works because the class declares `folder_` first and
// members are initialized in that order.
TestDatabase::TestDatabase(int users) : path_(folder_ / "db1.mdb") {
  Exec(kSchema);
  // The recursive query yields 1 even when no users are wanted, so the last WHERE drops that row:
  // for 0 it reads 0 > 0. Days run from 1 to 28 and then repeat: user 28 gets 1990-01-28 and user
  // 29 gets 1990-01-01 again.
  Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(users) +
         ") INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) "
         "SELECT 'user' || i, 'pw' || i, 'Ime' || i, 'Prezime' || i, printf('1990-01-%02d', (i - 1) % 28 + 1), "
         "'06' || i FROM n WHERE " + std::to_string(users) + " > 0");
}

std::string ConnectionStringFor(const std::filesystem::path& file) {
  return std::string("Provider=") + data::kProvider + ";Data Source=" + file.string() + ";Persist Security Info=False";
}

int HandlesOn(const std::filesystem::path& file) {
  int count = 0;
  std::error_code ec;
  // If the listing cannot be opened, the error code keeps it from throwing and the count stays 0.
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code readError;
    const auto target = std::filesystem::read_symlink(fd.path(), readError);
    // The links in /proc show resolved paths, so the file's path is resolved too before comparing.
    // The file must exist, as canonical throws otherwise. Entries whose link cannot be read are
    // passed over.
    if (!readError && target == std::filesystem::canonical(file)) ++count;
  }
  return count;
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

void TestDatabase::Exec(const std::string& sql) const {
  // The connection lives for this one call, so it holds no lock on the file once the call returns.
  testsupport::RawConnection db(path_);
  if (db.Exec(sql) != SQLITE_OK) throw std::runtime_error("test SQL failed: " + db.LastMessage() + " in: " + sql);
}

std::string TestDatabase::Scalar(const std::string& sql) const { return ScalarIn(path_, sql); }

std::string TestDatabase::ScalarIn(const std::filesystem::path& file, const std::string& sql) {
  const auto rows = testsupport::RawConnection(file).Rows(sql);
  // No row gives an empty text, and so does a stored empty text; a test that must tell them apart
  // has to ask with a count or typeof.
  if (rows.empty() || rows[0].empty()) return "";
  return rows[0][0].value_or("NULL");
}

}  // namespace datatest
