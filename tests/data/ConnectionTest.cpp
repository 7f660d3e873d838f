/*
 * Opens a Connection on good, damaged, locked and forbidden database files and checks its state,
 * the error raised and the Errors collection afterwards. OpenError turns a raised RuntimeError
 * into a value, so one loop can expect success and failure alike. Two tables feed loops: one
 * varies the connection string over a good file, the other varies the file under a well-formed
 * string. The permission tests open inside RunUnprivileged and bring the outcome back as text,
 * which they then check.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/TestDatabase.h"
#include "tests/data/Unprivileged.h"

namespace {

using data::Connection;
using data::RuntimeError;
namespace EN = data::ErrorNumber;
using datatest::TestDatabase;

// Opens and gives the error raised, or nullopt when it opened.
std::optional<RuntimeError> OpenError(Connection& c, const std::string& connectionString) {
  try {
    c.Open(connectionString, "", "", data::adConnectUnspecified);
    return std::nullopt;
  } catch (const RuntimeError& e) {
    // Copied out of the handler, so the caller can examine it after the exception is gone. Other
    // exception types pass through and fail the test.
    return e;
  }
}

TEST(ConnectionOpen, OpensTheSampleShapedFileAndCloses) {
  TestDatabase db;
  Connection c;
  EXPECT_EQ(c.State(), data::adStateClosed);
  c.Open(db.ConnectionString(), "", "", data::adConnectUnspecified);
  EXPECT_EQ(c.State(), data::adStateOpen);
  EXPECT_EQ(c.Errors().Count(), 0);
  c.Close();
  EXPECT_EQ(c.State(), data::adStateClosed);
}

struct StringCase {
  const char* name;
  // A plain function pointer, so the lambdas below cannot capture; the path is handed in because
  // the database exists only once the test runs.
  std::string (*build)(const std::string& path);
  bool opens;
  std::int32_t number;  // when it does not open
};

// Refusals fall into three kinds: a provider that is absent or unknown gives ProviderNotFound, a
// known provider with an unusable source gives ProviderFailure, and text that cannot be split into
// key=value segments gives BadConnectionString.
const StringCase kConnectionStrings[] = {
    {"keys in any case, blanks around", [](const std::string& p) { return " provider = MICROSOFT.JET.OLEDB.4.0 ; DATA SOURCE = " + p + " ;"; }, true, 0},
    {"value in double quotes", [](const std::string& p) { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + p + "\""; }, true, 0},
    {"value in single quotes", [](const std::string& p) { return "Provider='Microsoft.Jet.OLEDB.4.0';Data Source='" + p + "';Persist Security Info=False"; }, true, 0},
    {"unknown provider", [](const std::string& p) { return "Provider=SQLOLEDB;Data Source=" + p; }, false, EN::ProviderNotFound},
    {"no provider", [](const std::string& p) { return "Data Source=" + p; }, false, EN::ProviderNotFound},
    {"no data source", [](const std::string&) { return std::string("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False"); }, false, EN::ProviderFailure},
    {"empty data source", [](const std::string&) { return std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source="); }, false, EN::ProviderFailure},
    {"in-memory database", [](const std::string&) { return std::string("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=:memory:"); }, false, EN::ProviderFailure},
    {"URI file name", [](const std::string& p) { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=file:" + p + "?mode=ro"; }, false, EN::ProviderFailure},
    {"unclosed quote", [](const std::string& p) { return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + p; }, false, EN::BadConnectionString},
    {"segment without =", [](const std::string& p) { return "Provider=Microsoft.Jet.OLEDB.4.0;" + p; }, false, EN::BadConnectionString},
};

TEST(ConnectionOpen, ReadsTheConnectionString) {
  TestDatabase db;
  for (const StringCase& k : kConnectionStrings) {
    SCOPED_TRACE(k.name);
    // A new connection for each case: one left open by the case before would refuse with
    // ObjectOpen.
    Connection c;
    auto error = OpenError(c, k.build(db.Path().string()));
    if (k.opens) {
      // The streamed text is evaluated only when the expectation fails, and then error holds a
      // value, so an empty optional is not dereferenced.
      EXPECT_FALSE(error) << error->Description();
      EXPECT_EQ(c.State(), data::adStateOpen);
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->Number(), k.number) << error->Description();
      EXPECT_FALSE(error->Description().empty());
      EXPECT_EQ(c.State(), data::adStateClosed);
    }
  }
}

// The folder on disk is named a"b, while the string spells it a""b inside the quoted value.
// Opening succeeds only if the pair is read as one quote character; neither ending the value at
// the first quote nor keeping both would lead to the file.
TEST(ConnectionOpen, DoubledQuoteInAQuotedValueStandsForOne) {
  testsupport::TempFolder folder;
  const auto dir = folder / "a\"b";
  std::filesystem::create_directory(dir);
  const auto file = dir / "db1.mdb";
  std::filesystem::copy_file(TestDatabase().Path(), file);
  Connection c;
  auto error = OpenError(c, "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + (folder.Path() / "a\"\"b" / "db1.mdb").string() + "\"");
  EXPECT_FALSE(error) << error->Description();
}

struct FileCase {
  const char* name;
  void (*make)(const std::filesystem::path& file);
  const char* mentioned;  // a word the description carries
};

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  // The temporary stream is flushed and closed at the end of this statement, so the bytes are in
  // the file before anything opens it.
  std::ofstream(file, std::ios::binary) << bytes;
}

// Several sizes sit around SQLite's 100-byte file header: 16 bytes of signature plus 34 zeros make
// 50, and 99 is one byte short of a whole header. The signature is built with an explicit length
// because its last byte is a NUL, where a plain C string would stop.
const FileCase kBadFiles[] = {
    {"missing file", [](const std::filesystem::path&) {}, "does not exist"},
    {"a folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f); }, "folder"},
    {"random bytes", [](const std::filesystem::path& f) { WriteBytes(f, std::string(4096, '\x5a')); }, "not a database"},
    {"zero bytes", [](const std::filesystem::path& f) { WriteBytes(f, ""); }, "empty"},
    {"one byte", [](const std::filesystem::path& f) { WriteBytes(f, "S"); }, "not a database"},
    {"50 bytes of a header", [](const std::filesystem::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(34, '\0')); }, "not a database"},
    {"99 bytes of a real file", [](const std::filesystem::path& f) {
       // The temporary database is destroyed after this statement; the stream, already open, can
       // still read the file even if its name is removed.
       std::ifstream in(TestDatabase().Path(), std::ios::binary);
       std::string bytes((std::istreambuf_iterator<char>(in)), {});
       WriteBytes(f, bytes.substr(0, 99));
     }, "not a database"},
    {"truncated database", [](const std::filesystem::path& f) {
       TestDatabase big(300);
       std::ifstream in(big.Path(), std::ios::binary);
       std::string bytes((std::istreambuf_iterator<char>(in)), {});
       // Keeps 4196 bytes: the header is complete, but the rows of a 300-user table do not fit in
       // what is left.
       WriteBytes(f, bytes.substr(0, 4096 + 100));
     }, "db1.mdb"},
};

TEST(ConnectionOpen, RefusesAFileThatIsNoUsableDatabaseNamingIt) {
  for (const FileCase& k : kBadFiles) {
    SCOPED_TRACE(k.name);
    // A new folder for each case, since they all use the name db1.mdb and one case makes a
    // directory of it.
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    k.make(file);
    Connection c;
    auto error = OpenError(c, datatest::ConnectionStringFor(file));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), EN::ProviderFailure);
    EXPECT_NE(error->Description().find(file.string()), std::string::npos) << error->Description();
    EXPECT_NE(error->Description().find(k.mentioned), std::string::npos) << error->Description();
    // Item raises for an index past the end, so the count is asserted before entry 0 is read.
    ASSERT_EQ(c.Errors().Count(), 1);
    EXPECT_EQ(c.Errors().Item(0).Number, EN::ProviderFailure);
    EXPECT_EQ(c.Errors().Item(0).Description, error->Description());
    EXPECT_EQ(c.State(), data::adStateClosed);
    EXPECT_FALSE(std::filesystem::exists(folder / "db1.mdb-journal"));
  }
}

TEST(ConnectionOpen, NeverCreatesTheFile) {
  testsupport::TempFolder folder;
  Connection c;
  // SQLite's default open creates a missing file, so the error alone is not enough and the disk is
  // checked too.
  EXPECT_TRUE(OpenError(c, datatest::ConnectionStringFor(folder / "db1.mdb")));
  EXPECT_FALSE(std::filesystem::exists(folder / "db1.mdb"));
}

// Root may write any file, so as root this runs as another user.
TEST(ConnectionOpen, RefusesAReadOnlyFile) {
  TestDatabase db;
  datatest::LetEveryoneEnter(db.Folder().Path());
  namespace fs = std::filesystem;
  fs::permissions(db.Path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto run = datatest::RunUnprivileged([&]() -> std::string {
    // Guards the precondition: this text lacks "read-only", so a file that is writable after all
    // fails the check below and says why.
    if (access(db.Path().c_str(), W_OK) == 0) return "the file is writable for this user";
    Connection c;
    auto error = OpenError(c, db.ConnectionString());
    return error ? error->Description() : "it opened";
  });
  ASSERT_TRUE(run.ran) << run.result;
  EXPECT_NE(run.result.find("read-only"), std::string::npos) << run.result;
  EXPECT_NE(run.result.find(db.Path().string()), std::string::npos) << run.result;
}

// A folder on the path that the user may not enter hides whether the file is
// there; the message gives that reason, not "does not exist".
TEST(ConnectionOpen, AFolderThatMayNotBeEnteredIsReportedAsSuch) {
  testsupport::TempFolder folder;
  datatest::LetEveryoneEnter(folder.Path());
  const auto locked = folder / "zakljucano";
  std::filesystem::create_directory(locked);
  std::filesystem::copy_file(TestDatabase().Path(), locked / "db1.mdb");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  const auto run = datatest::RunUnprivileged([&]() -> std::string {
    Connection c;
    auto error = OpenError(c, datatest::ConnectionStringFor(locked / "db1.mdb"));
    return error ? std::to_string(error->Number()) + " " + error->Description() : "it opened";
  });
  // Restored before the assertions, because a failing ASSERT returns at once and would leave a
  // folder that cannot be cleaned up.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  ASSERT_TRUE(run.ran) << run.result;
  // With a start position of 0, rfind can match only at the very beginning, so this checks that
  // the text starts with the error number.
  EXPECT_EQ(run.result.rfind(std::to_string(EN::ProviderFailure), 0), 0u) << run.result;
  EXPECT_NE(run.result.find("ermission denied"), std::string::npos) << run.result;
  EXPECT_NE(run.result.find((locked / "db1.mdb").string()), std::string::npos) << run.result;
  EXPECT_EQ(run.result.find("does not exist"), std::string::npos) << run.result;
}

TEST(ConnectionOpen, ALockedFileFailsAfterAShortWaitNamingIt) {
  TestDatabase db;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  Connection c;
  c.SetBusyTimeout(50);
  auto error = OpenError(c, db.ConnectionString());
  // The lock is released before the assertions, so an early return leaves no open transaction or
  // handle.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_TRUE(error);
  EXPECT_NE(error->Description().find("locked"), std::string::npos) << error->Description();
  // SQLite's extended codes keep the primary code in the low byte: 261 & 0xFF is 5, SQLITE_BUSY.
  EXPECT_EQ(c.Errors().Item(0).NativeError & 0xFF, SQLITE_BUSY);
}

TEST(ConnectionState, OpenTwiceAndCloseTwiceAreErrors) {
  TestDatabase db;
  Connection c;
  c.Open(db.ConnectionString());
  auto again = OpenError(c, db.ConnectionString());
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Number(), EN::ObjectOpen);
  // This Close must succeed, which shows that the refused second Open left the connection open.
  c.Close();
  try {
    c.Close();
    FAIL() << "closing a closed connection must fail";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), EN::ObjectClosed);
  }
}

TEST(ConnectionErrors, AreKeptUntilTheNextProviderFailure) {
  TestDatabase db;
  Connection c;
  ASSERT_TRUE(OpenError(c, datatest::ConnectionStringFor(db.Folder() / "missing.mdb")));
  ASSERT_EQ(c.Errors().Count(), 1);
  const std::string first = c.Errors().Item(0).Description;
  EXPECT_FALSE(OpenError(c, db.ConnectionString()));
  ASSERT_EQ(c.Errors().Count(), 1) << "a successful open leaves the old errors in place";
  EXPECT_EQ(c.Errors().Item(0).Description, first);
  EXPECT_EQ(c.Errors().Item(0).NativeError, SQLITE_CANTOPEN);
  EXPECT_FALSE(c.Errors().Item(0).Source.empty());
  EXPECT_FALSE(c.Errors().Item(0).SQLState.empty());
  try {
    // Items count from 0, so with one entry index 1 is the first past the end.
    c.Errors().Item(1);
    FAIL();
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), EN::ItemNotFound);
  }
}

}  // namespace
