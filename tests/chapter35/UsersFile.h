#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace chapter35test {

// One row of tbl_Korisnici, column by column in the order of the window's
// boxes (UserID, Username, Password, Ime, Prezime, DatumRodjenja, Telefon),
// each as the text SQLite gives for it; nullopt for Null.
using User = std::array<std::optional<std::string>, 7>;

// Another program's connection to the file, straight through SQLite,
// independent of the window's data layer.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file);
  // Runs statements; fails the test when SQLite refuses one.
  void Exec(const std::string& sql);
  // Each text goes in exactly as given, Null where there is none.
  void Insert(const std::vector<User>& users);
  std::vector<User> Users();  // in UserID order

 private:
  struct Close {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// A fresh file holding tbl_Korisnici with these rows, UserID included. The
// table numbers new rows after `lastNumberUsed`, as if rows up to that
// number had existed once.
void CreateUsersFile(const std::filesystem::path& file, const std::vector<User>& users, int lastNumberUsed = 0);

// The rows as the file holds them now, read through a connection of its own.
std::vector<User> ReadUsers(const std::filesystem::path& file);

// How many files this process holds open on the database: each open
// connection holds one.
int OpenHandlesTo(const std::filesystem::path& file);

}  // namespace chapter35test
