/*
 * Makes SQLite fixture files from the sample script and reads back what they store, over
 * connections that close before the call returns. CreateUsersFile and CreateUsersFileWithIds empty
 * the sample's tables and then insert the given users; the first leaves UserID to SQLite, the
 * second sets it. The functions that read users sort by UserID, so a test can compare whole lists.
 */
#include "tests/support/UsersFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/RawConnection.h"

namespace testsupport {

namespace {

// CellsOf and ReadUsers rely on this order, and the insert in CreateUsersFile has one parameter
// for each name; a change here must be made in all three.
constexpr const char* kUserColumns = "Username, Password, Ime, Prezime, DatumRodjenja, Telefon";

std::string SampleScript() {
  std::ifstream script(TRALMONA_SAMPLE_SCRIPT);
  EXPECT_TRUE(script) << "no sample script at " << TRALMONA_SAMPLE_SCRIPT;
  std::stringstream sql;
  sql << script.rdbuf();
  return sql.str();
}

// The sample's tables and saved queries without its rows; the numbering of
// new users starts again at 1.
void MakeEmptySampleFile(RawConnection& db) {
  db.Exec(SampleScript());
  // sqlite_sequence holds the last number given out, so clearing it restarts the numbering. VACUUM
  // cannot run inside a transaction, so this must come before the BEGIN in CreateUsersFile.
  db.Exec("DELETE FROM tbl_Tekstovi; DELETE FROM tbl_Korisnici; DELETE FROM sqlite_sequence; VACUUM;");
}

Cells CellsOf(const UserRow& u) { return {u.Username, u.Password, u.Ime, u.Prezime, u.DatumRodjenja, u.Telefon}; }

}  // namespace

void MakeDatabase(const std::filesystem::path& file, const std::string& sql) { RawConnection(file).Exec(sql); }

void MakeSampleDatabase(const std::filesystem::path& file) { MakeDatabase(file, SampleScript()); }

UserRow NumberedUser(int i) {
  const std::string n = std::to_string(i);
  // Padded to two digits: 7 gives "2000-01-07" and 12 gives "2000-01-12". Numbers from 1 to 31
  // make real dates.
  const std::string day = i < 10 ? "0" + n : n;
  return {"user" + n, "pass" + n, "Ime" + n, "Prezime" + n, "2000-01-" + day, "06" + n};
}

std::vector<UserRow> NumberedUsers(int count) {
  std::vector<UserRow> rows;
  for (int i = 1; i <= count; ++i) rows.push_back(NumberedUser(i));
  return rows;
}

void CreateUsersFile(const std::filesystem::path& file, const std::vector<UserRow>& users) {
  RawConnection db(file);
  MakeEmptySampleFile(db);
  std::vector<Cells> rows;
  for (const UserRow& u : users) rows.push_back(CellsOf(u));
  // One transaction for all the rows; otherwise each insert would commit on its own, which is much
  // slower.
  db.Exec("BEGIN");
  db.ExecForEach(std::string("INSERT INTO tbl_Korisnici (") + kUserColumns + ") VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                 rows);
  db.Exec("COMMIT");
}

std::vector<UserRow> ReadUsers(const std::filesystem::path& file) {
  std::vector<UserRow> users;
  for (const Cells& c : RawConnection(file).Rows(std::string("SELECT ") + kUserColumns +
                                                 " FROM tbl_Korisnici ORDER BY UserID"))
    users.push_back(UserRow{c[0], c[1], c[2], c[3], c[4], c[5]});
  return users;
}

std::vector<long long> ReadUserIds(const std::filesystem::path& file) {
  std::vector<long long> ids;
  for (const Cells& c : RawConnection(file).Rows("SELECT UserID FROM tbl_Korisnici ORDER BY UserID"))
    ids.push_back(std::stoll(c[0].value_or("0")));
  return ids;
}

void CreateUsersFileWithIds(const std::filesystem::path& file, const std::vector<StoredUser>& users,
                          int lastNumberUsed) {
  RawConnection db(file);
  MakeEmptySampleFile(db);
  std::vector<Cells> rows;
  for (const StoredUser& u : users) rows.emplace_back(u.begin(), u.end());
  // No columns are named, so each user's cells must follow the table's own order, with UserID
  // first.
  db.ExecForEach("INSERT INTO tbl_Korisnici VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)", rows);
  if (lastNumberUsed > 0) {
    // A row that existed once and was deleted: the numbering goes on after it.
    const std::string n = std::to_string(lastNumberUsed);
    // The deleted row leaves its number behind: with 9, and no higher UserID stored, the next new
    // user gets 10. The number must not belong to one of the users, or the insert fails and the
    // DELETE after it does not run.
    db.Exec("INSERT INTO tbl_Korisnici (UserID, Username) VALUES (" + n + ", 'gone');"
            "DELETE FROM tbl_Korisnici WHERE UserID = " + n + ";");
  }
}

std::vector<StoredUser> ReadStoredUsers(const std::filesystem::path& file) {
  std::vector<StoredUser> users;
  for (const Cells& c : RawConnection(file).Rows(
           "SELECT UserID, Username, Password, Ime, Prezime, DatumRodjenja, Telefon FROM tbl_Korisnici ORDER BY UserID")) {
    StoredUser user;
    // std::copy does not check the size of its target, so the query must select no more columns
    // than a StoredUser has cells.
    std::copy(c.begin(), c.end(), user.begin());
    users.push_back(user);
  }
  return users;
}

std::string StoredValue(const std::filesystem::path& file, long long userId, const std::string& column) {
  // typeof tells how SQLite stored the value: the number 5 gives "integer 5", the text 5 gives
  // "text 5", and Null gives "null" alone.
  const auto rows = RawConnection(file).Rows("SELECT typeof(\"" + column + "\"), \"" + column +
                                             "\" FROM tbl_Korisnici WHERE UserID = " + std::to_string(userId));
  if (rows.empty()) return "no such row";
  const std::string type = rows[0][0].value_or("?");
  if (type == "null") return type;
  return type + " " + rows[0][1].value_or("");
}

// Binary mode keeps the bytes exact, so two readings can be compared; a file that cannot be opened
// gives an empty string.
std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace testsupport
