// SQLite is loaded when the engine first calls it, not as the program
// starts; a function the library lacks is a Failure that names it, not a
// crash. This program links no SQLite of its own.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/engine/Failure.h"
#include "data/engine/sqlite/SqliteLoader.h"

namespace {

bool SqliteLoaded() {
  void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

TEST(SqliteOnDemand, TheLibraryLoadsAtTheFirstCallAndAMissingFunctionIsAFailureNamingIt) {
  EXPECT_FALSE(SqliteLoaded()) << "SQLite was loaded before anything called it";
  EXPECT_GE(sqlite3_libversion_number(), 3000000);  // through the engine's own definition, which loads it
  EXPECT_TRUE(SqliteLoaded());
  // The library's own calls of its own functions find its own: a database
  // opened, read and closed through it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(a); INSERT INTO t VALUES (1), (2)", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_changes(db), 2);
  EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
  try {
    data::engine::sqlite::SqliteFunction("sqlite3_no_such_function");
    ADD_FAILURE() << "a missing function was found";
  } catch (const data::engine::Failure& failure) {
    EXPECT_NE(failure.message.find("sqlite3_no_such_function"), std::string::npos) << failure.message;
    EXPECT_NE(failure.message.find("libsqlite3.so.0"), std::string::npos) << failure.message;
  }
}

}  // namespace
