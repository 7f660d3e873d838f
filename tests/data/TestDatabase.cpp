#include "tests/data/TestDatabase.h"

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

TestDatabase::TestDatabase(int users) {
  Exec(kSchema);
  Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(users) +
         ") INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) "
         "SELECT 'user' || i, 'pw' || i, 'Ime' || i, 'Prezime' || i, printf('1990-01-%02d', (i - 1) % 28 + 1), "
         "'06' || i FROM n WHERE " + std::to_string(users) + " > 0");
}

int HandlesOn(const std::filesystem::path& file) {
  int count = 0;
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code readError;
    const auto target = std::filesystem::read_symlink(fd.path(), readError);
    if (!readError && target == std::filesystem::canonical(file)) ++count;
  }
  return count;
}

}  // namespace datatest
