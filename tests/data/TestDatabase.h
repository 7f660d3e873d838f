#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/TempFolder.h"

namespace datatest {

// A small database of its own for one test, shaped like the sample: a users
// table of `users` rows (UserID 1..n, "user<i>", "Ime<i>", ...), a texts
// table referring to it, and a saved query over each.
class TestDatabase {
 public:
  explicit TestDatabase(int users = 5);

  const std::filesystem::path& Path() const noexcept { return path_; }
  const testsupport::TempFolder& Folder() const noexcept { return folder_; }
  std::string ConnectionString() const;

  std::shared_ptr<data::Connection> Connect() const;
  // A client recordset opened as the record windows open theirs.
  std::unique_ptr<data::Recordset> OpenClient(const std::shared_ptr<data::Connection>& connection,
                                              const std::string& source = "SELECT * FROM tbl_Korisnici") const;

  // Another writer: runs SQL on a connection of its own.
  void Exec(const std::string& sql) const;
  // The first value of the first row, as text ("NULL" for Null, "" without a row).
  std::string Scalar(const std::string& sql) const;
  static std::string ScalarIn(const std::filesystem::path& file, const std::string& sql);

 private:
  testsupport::TempFolder folder_;
  std::filesystem::path path_;
};

std::string ConnectionStringFor(const std::filesystem::path& file);

// How many of this process's open files are `file`.
int HandlesOn(const std::filesystem::path& file);

// The user name on the current row: which row a recordset stands on.
inline std::string UserAt(const data::Recordset& rs) { return rs.Fields("Username").GetValue().AsText(); }

// A test over a client recordset of its own: Open(n) makes a fresh database
// of n users and opens the users table as the record windows do.
class ClientRecordsetTest : public ::testing::Test {
 protected:
  std::unique_ptr<data::Recordset> Open(int users) {
    db_ = std::make_unique<TestDatabase>(users);
    connection_ = db_->Connect();
    return db_->OpenClient(connection_);
  }
  std::unique_ptr<TestDatabase> db_;
  std::shared_ptr<data::Connection> connection_;
};

}  // namespace datatest
