#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/engines/Backend.h"

namespace datatest {

// A small database file of its own for one test, shaped like the sample: a
// users table of `users` rows (UserID 1..n, "user<i>", "Ime<i>", ...), a
// texts table referring to it, and a saved query over each.
class TestDatabase final : public enginetest::FileDatabase {
 public:
  explicit TestDatabase(int users = 5);
};

inline std::string ConnectionStringFor(const std::filesystem::path& file) {
  return enginetest::FileDatabase::ConnectionStringFor(file);
}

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
