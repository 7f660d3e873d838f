#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Database files for one test, made in the test's own folder from the
// sample database's own script, so that they have the shipped tables,
// columns, rules and saved queries.

// A fresh file from these statements, for a test of another shape.
void MakeDatabase(const std::filesystem::path& file, const std::string& sql);

// A fresh file from the sample's script, sample rows and all.
void MakeSampleDatabase(const std::filesystem::path& file);

// One row of tbl_Korisnici without its UserID, which the file gives (1, 2,
// ... in the order the rows are written). nullopt is Null.
struct UserRow {
  std::optional<std::string> Username, Password, Ime, Prezime, DatumRodjenja, Telefon;
  bool operator==(const UserRow&) const = default;
};

// "user<i>", "pass<i>", "Ime<i>", "Prezime<i>", 2000-01-<i>, "06<i>".
UserRow NumberedUser(int i);
std::vector<UserRow> NumberedUsers(int count);

// A fresh file with the sample's tables holding these users and nothing else.
void CreateUsersFile(const std::filesystem::path& file, const std::vector<UserRow>& users);
// The users as the file holds them now, in UserID order.
std::vector<UserRow> ReadUsers(const std::filesystem::path& file);
std::vector<long long> ReadUserIds(const std::filesystem::path& file);

// One row of tbl_Korisnici, all seven columns in the order of the record
// windows' boxes (UserID, Username, Password, Ime, Prezime, DatumRodjenja,
// Telefon), each as the text SQLite gives for it; nullopt for Null.
using StoredUser = std::array<std::optional<std::string>, 7>;

// A fresh file with the sample's tables holding these users, UserID
// included. The table numbers new rows after `lastNumberUsed`, as if rows up
// to that number had existed once.
void CreateUsersFileWithIds(const std::filesystem::path& file, const std::vector<StoredUser>& users,
                          int lastNumberUsed = 0);
std::vector<StoredUser> ReadStoredUsers(const std::filesystem::path& file);

// What the file stores for one column of one row: its SQLite type name and
// text, e.g. "text 1990-05-17" or "null".
std::string StoredValue(const std::filesystem::path& file, long long userId, const std::string& column);

// The file's bytes, to show that nothing was written to it.
std::string FileBytes(const std::filesystem::path& file);

}  // namespace testsupport
