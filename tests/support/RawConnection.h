#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace testsupport {

// One row as SQLite gives it: each cell's text, nullopt for Null.
using Cells = std::vector<std::optional<std::string>>;

// Another program's connection to a database file, straight through SQLite
// and independent of the data layer: it makes fixture files, changes them
// behind a window's back and reads what reached them. Like a second program
// it waits a while for a lock that another connection holds.
class RawConnection {
 public:
  // Creates the file when there is none.
  explicit RawConnection(const std::filesystem::path& file);

  // Runs statements. One that SQLite refuses fails the test; SQLite's result
  // code is returned for a test that checks it itself.
  int Exec(const std::string& sql);
  std::string LastMessage() const;

  // Every row of a query, in the order it gives them.
  std::vector<Cells> Rows(const std::string& sql);
  // Runs one statement with parameters ?1, ?2, ... once for each row, each
  // cell bound as text or Null.
  void ExecForEach(const std::string& sql, const std::vector<Cells>& rows);

 private:
  struct Close {
    void operator()(sqlite3* db) const noexcept;
  };
  std::unique_ptr<sqlite3, Close> db_;
};

}  // namespace testsupport
