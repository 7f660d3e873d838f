/*
 * Makes SQLite files for tests and counts the handles this process still holds on one. The sample
 * script is read whole and run the same way as SQL given directly, on a connection that closes
 * when the call returns. Failures are reported to the running test. Counting reads `/proc`, so it
 * needs Linux.
 */
#include "tests/chapter32/FixtureDatabase.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace testsupport {

namespace {

struct Close {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, Close>;

Database Open(const std::filesystem::path& file, int flags) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
  // Owned before the result is checked, because SQLite can hand out a handle even when opening
  // fails, and it must still be closed.
  Database db(raw);
  if (rc != SQLITE_OK) ADD_FAILURE() << "cannot open " << file << ": " << sqlite3_errstr(rc);
  return db;
}

}  // namespace

void MakeDatabase(const std::filesystem::path& file, const std::string& sql) {
  Database db = Open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  char* message = nullptr;
  if (sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << "fixture SQL failed: " << (message ? message : "?");
    sqlite3_free(message);
  }
}

void MakeSampleDatabase(const std::filesystem::path& file) {
  std::ifstream script(TRALMONA_SAMPLE_SCRIPT);
  ASSERT_TRUE(script) << "no sample script at " << TRALMONA_SAMPLE_SCRIPT;
  std::stringstream sql;
  sql << script.rdbuf();
  MakeDatabase(file, sql.str());
}

int OpenHandles(const std::filesystem::path& file) {
  const std::filesystem::path target = std::filesystem::weakly_canonical(file);
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // Descriptors that are not files, or vanish during the walk, do not match and are not counted.
    if (std::filesystem::read_symlink(entry.path(), error) == target && !error) ++count;
  }
  return count;
}

}  // namespace testsupport
