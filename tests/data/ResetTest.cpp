// Putting the sample database back after a program was killed while it
// wrote: the journal or WAL file left beside the deleted database must not
// be rolled into the fresh one.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/data/TestDatabase.h"

namespace {

namespace fs = std::filesystem;
using datatest::TestDatabase;

int Build(const fs::path& file) {
  const std::string command = std::string("\"") + TRALMONA_MAKE_DATABASE + "\" \"" + TRALMONA_SAMPLE_SCRIPT + "\" \"" +
                              file.string() + "\" > /dev/null";
  return std::system(command.c_str());
}

// Every row of the two tables, in order: what the file holds.
std::string Rows(const fs::path& file) {
  return TestDatabase::ScalarIn(
             file, "SELECT group_concat(quote(UserID) || quote(Username) || quote(Password) || quote(Ime) || "
                   "quote(Prezime) || quote(DatumRodjenja) || quote(Telefon), '|') FROM tbl_Korisnici") +
         "#" + TestDatabase::ScalarIn(file, "SELECT group_concat(quote(TekstID) || quote(UserID) || quote(Naslov) || "
                                            "quote(Tekst) || quote(Datum), '|') FROM tbl_Tekstovi");
}

struct LeftOver {
  const char* name;
  const char* sql;  // run by a program that is killed before it closes the file
  std::vector<const char*> companions;
};

const LeftOver kLeftOvers[] = {
    {"a rollback journal of a commit cut short",
     "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1; BEGIN; "
     "UPDATE tbl_Korisnici SET Ime = 'Stari' || UserID, Prezime = hex(randomblob(200)); "
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
     "INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'stari' || i, hex(randomblob(300)) FROM n;",
     {"-journal"}},
    {"a WAL and its index, committed but never checkpointed",
     "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
     "UPDATE tbl_Korisnici SET Ime = 'Stari' || UserID; "
     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
     "INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'stari' || i, hex(randomblob(300)) FROM n;",
     {"-wal", "-shm"}},
};

// A child writes to the file and ends without closing it, as a killed program would.
void WriteAndDie(const fs::path& file, const char* sql) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(1);
    _exit(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(ResetData, LeavesTheShippedRowsWhateverCompanionFilesTheOldDatabaseLeftBehind) {
  testsupport::TempFolder shipped;
  ASSERT_EQ(Build(shipped / "db1.mdb"), 0);
  const std::string shippedRows = Rows(shipped / "db1.mdb");
  for (const LeftOver& k : kLeftOvers) {
    SCOPED_TRACE(k.name);
    testsupport::TempFolder folder;
    const fs::path file = folder / "Data" / "db1.mdb";
    ASSERT_EQ(Build(file), 0);
    WriteAndDie(file, k.sql);
    for (const char* suffix : k.companions) ASSERT_GT(fs::file_size(file.string() + suffix), 0u) << suffix;
    fs::remove(file);  // the database alone, as a learner or an older reset would
    ASSERT_EQ(Build(file), 0);
    for (const char* suffix : {"-journal", "-wal", "-shm"})
      EXPECT_FALSE(fs::exists(file.string() + suffix)) << suffix << " is gone with the old file";
    EXPECT_EQ(TestDatabase::ScalarIn(file, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Rows(file), shippedRows);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1) << "only the database is left";
  }
}

}  // namespace
