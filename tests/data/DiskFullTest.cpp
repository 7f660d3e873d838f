// A send that runs out of disk space: nothing is saved, the file stays byte
// for byte as it was, every change waits, and the same send goes through
// once there is room. The disk is a small tmpfs of this test's own where the
// process may mount one (in a mount namespace of its own, so nothing shows
// outside it), else a page limit that SQLite reports as a full disk.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/sqlite/SqliteDatabase.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/RecordingListener.h"

namespace {

namespace fs = std::filesystem;
using data::Recordset;
using data::RuntimeError;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::TestDatabase;

class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& folder) : folder_(folder) {
    if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0) return;
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return;
    mounted_ = mount("tralmona-test", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const noexcept { return mounted_; }

  // Takes every free block of the disk.
  void Fill() const {
    const int fd = open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }
  void Free() const { fs::remove(folder_ / "filler"); }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

// Enough new rows to need pages the file does not have yet.
constexpr int kNewRows = 200;

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

sqlite3* HandleOf(data::Connection& c) {
  return static_cast<data::engine::sqlite::SqliteDatabase&>(c.Engine()).Handle();
}

std::string Scalar(data::Connection& c, const char* sql) {
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(HandleOf(c), sql, -1, &s, nullptr);
  std::string result = sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  return result;
}

// Whether the send's rows went to the database in groups, one statement for many rows.
bool SentAGroup(const std::vector<data::trace::Event>& events) {
  return std::any_of(events.begin(), events.end(), [](const data::trace::Event& e) {
    return e.kind == data::trace::EventKind::Statement && e.sql.str().find("FROM (VALUES") != std::string::npos;
  });
}

// Changed rows and new ones, each sent by a statement of its own; and enough
// changed rows alone for them to go in groups, where a group's statement is
// the one that finds the disk full.
TEST(DiskFull, ASendSavesNothingKeepsTheFileAndEveryChangeAndGoesThroughOnceThereIsRoom) {
  struct Case {
    int users, newRows;
    bool inGroups;
  };
  for (const Case c : {Case{20, kNewRows, false}, Case{300, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.users) + " changed rows, " + std::to_string(c.newRows) + " new ones");
    testsupport::TempFolder folder;
    SmallDisk disk(folder.Path());
    const fs::path file = folder / "db1.mdb";
    fs::copy_file(TestDatabase(c.users).Path(), file);
    auto connection = std::make_shared<data::Connection>();
    connection->Open(datatest::ConnectionStringFor(file));
    auto rs = std::make_unique<Recordset>();
    rs->SetCursorLocation(data::adUseClient);
    rs->Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
    for (; !rs->Eof(); rs->MoveNext()) rs->Fields("Ime").SetValue(Value::Text(std::string(50, 'i')));
    for (int i = 0; i < c.newRows; ++i) {
      rs->AddNew();
      rs->Fields("Username").SetValue(Value::Text("novi" + std::to_string(i)));
      rs->Fields("Prezime").SetValue(Value::Text(std::string(50, 'p')));
    }
    if (disk.Mounted()) {
      disk.Fill();
    } else {
      const std::string limit = "PRAGMA max_page_count = " + Scalar(*connection, "PRAGMA page_count");
      ASSERT_EQ(sqlite3_exec(HandleOf(*connection), limit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
    SCOPED_TRACE(disk.Mounted() ? "a full tmpfs" : "a page limit");
    ::testing::Test::RecordProperty("disk", disk.Mounted() ? "a full tmpfs" : "a page limit");
    const std::string before = Bytes(file);

    testsupport::RecordingListener listener(false);
    try {
      rs->UpdateBatch();
      FAIL() << "the send succeeded on a full disk";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), EN::ProviderFailure);
      EXPECT_NE(e.Description().find("full"), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find("nothing was saved"), std::string::npos) << e.Description();
    }
    EXPECT_EQ(SentAGroup(listener.Events()), c.inGroups);
    EXPECT_EQ(connection->Errors().Item(0).NativeError & 0xFF, SQLITE_FULL);
    EXPECT_TRUE(Bytes(file) == before) << "the file is byte for byte as it was";
    EXPECT_FALSE(fs::exists(folder / "db1.mdb-journal"));
    EXPECT_EQ(rs->RecordCount(), c.users + c.newRows);
    long waiting = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) waiting += rs->Status() != data::adRecUnmodified;
    EXPECT_EQ(waiting, c.users + c.newRows) << "every change still waits";

    if (disk.Mounted()) {
      disk.Free();
    } else {
      ASSERT_EQ(sqlite3_exec(HandleOf(*connection), "PRAGMA max_page_count = 1000000", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    rs->UpdateBatch();
    EXPECT_EQ(TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Ime = '" + std::string(50, 'i') + "'"),
              std::to_string(c.users));
    EXPECT_EQ(TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Username LIKE 'novi%'"),
              std::to_string(c.newRows));
    EXPECT_EQ(TestDatabase::ScalarIn(file, "PRAGMA integrity_check"), "ok");
  }
}

}  // namespace
