#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace chapter36test {

// One row of tbl_Korisnici as a test writes it or reads it back; a column
// without a value is Null. UserID is given by the file.
struct User {
  std::string Username;
  std::optional<std::string> Password, Ime, Prezime, DatumRodjenja, Telefon;
  bool operator==(const User&) const = default;
};

// Another program's connection to the file, straight through SQLite.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file);
  // SQLite's result code; the statement's rows are not read.
  int Exec(const std::string& sql);
  std::string LastMessage() const;

 private:
  struct Close {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Close> db_;
};

// A fresh file holding tbl_Korisnici with these users, UserID 1, 2, ...
void CreateUsersFile(const std::filesystem::path& file, const std::vector<User>& users);

// The rows of tbl_Korisnici in UserID order, as the file holds them.
std::vector<User> ReadUsers(const std::filesystem::path& file);
std::vector<long long> ReadUserIds(const std::filesystem::path& file);
// What the file stores for one column of one row: its SQLite type name and
// text, e.g. "text 1990-05-17" or "null".
std::string StoredValue(const std::filesystem::path& file, long long userId, const std::string& column);

std::string FileBytes(const std::filesystem::path& file);

// How many of this process's open files are the database or its journal:
// each open connection holds the database file open.
int OpenHandlesTo(const std::filesystem::path& file);

}  // namespace chapter36test
