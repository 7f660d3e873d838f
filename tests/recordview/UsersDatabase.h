#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// One row of tbl_Korisnici, without its UserID (the database numbers the
// rows 1, 2, ... in the order they are written). nullopt writes Null.
struct UserRow {
  std::optional<std::string> Username, Password, Ime, Prezime, DatumRodjenja, Telefon;
};

// "user<i>", "pass<i>", "Ime<i>", "Prezime<i>", 2000-01-<i>, "06<i>".
UserRow NumberedUser(int i);
std::vector<UserRow> NumberedUsers(int count);

// Writes a fresh database file holding tbl_Korisnici with its seven
// columns and the given rows.
void MakeUsersDatabase(const std::filesystem::path& file, const std::vector<UserRow>& rows);

// Points every window at the file.
void UseDatabase(const std::filesystem::path& file);

}  // namespace testsupport
