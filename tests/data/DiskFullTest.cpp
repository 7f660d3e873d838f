// A send that runs out of disk space: nothing is saved, the file stays byte
// for byte as it was, every change waits, and the same send goes through
// once there is room. Each case runs on two full disks: a small tmpfs of the
// test's own, in a mount namespace of its own so nothing shows outside it
// (an ordinary user mounts it as root of a user namespace of its own, where
// the machine allows one), and SQLite's file layer made to find no free
// block, which any user can have.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/FullDiskFiles.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/RecordingListener.h"

namespace {

namespace fs = std::filesystem;
using data::Recordset;
using data::RuntimeError;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::TestDatabase;

// A disk that can be filled to its last block and given room again.
class Disk {
 public:
  virtual ~Disk() = default;
  virtual void Fill() const = 0;
  virtual void Free() const = 0;
};

class SmallDisk final : public Disk {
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
  void Fill() const override {
    const int fd = open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    close(fd);
  }
  void Free() const override { fs::remove(folder_ / "filler"); }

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

class FilesOnAFullDisk final : public Disk {
 public:
  explicit FilesOnAFullDisk(const fs::path& folder) : files_(folder) {}
  void Fill() const override { files_.Fill(); }
  void Free() const override { files_.Free(); }

 private:
  datatest::FullDiskFiles files_;
};

enum class DiskKind { Tmpfs, SqliteFiles };

const char* NameOf(DiskKind kind) { return kind == DiskKind::Tmpfs ? "Tmpfs" : "SqliteFiles"; }
void PrintTo(DiskKind kind, std::ostream* out) { *out << NameOf(kind); }

// The disk of a case, in `folder`; null, with the reason, where this process cannot have it.
std::unique_ptr<Disk> DiskIn(DiskKind kind, const fs::path& folder, std::string& whyNot) {
  if (kind == DiskKind::SqliteFiles) return std::make_unique<FilesOnAFullDisk>(folder);
  auto disk = std::make_unique<SmallDisk>(folder);
  if (disk->Mounted()) return disk;
  whyNot = "this process may not mount a tmpfs (as root or in a user namespace of its own); the same cases ran on "
           "SQLite's files made to find the disk full";
  return nullptr;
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
void SendsOnAFullDisk(DiskKind kind) {
  struct Case {
    int users, newRows;
    bool inGroups;
  };
  for (const Case c : {Case{20, kNewRows, false}, Case{300, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.users) + " changed rows, " + std::to_string(c.newRows) + " new ones");
    testsupport::TempFolder folder;
    std::string whyNot;
    const std::unique_ptr<Disk> disk = DiskIn(kind, folder.Path(), whyNot);
    if (!disk) GTEST_SKIP() << whyNot;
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
    disk->Fill();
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

    disk->Free();
    rs->UpdateBatch();
    EXPECT_EQ(TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Ime = '" + std::string(50, 'i') + "'"),
              std::to_string(c.users));
    EXPECT_EQ(TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Username LIKE 'novi%'"),
              std::to_string(c.newRows));
    EXPECT_EQ(TestDatabase::ScalarIn(file, "PRAGMA integrity_check"), "ok");
  }
}

bool WriteTo(const char* file, const std::string& text) {
  std::ofstream out(file);
  out << text;
  out.flush();
  return static_cast<bool>(out);
}

constexpr int kNoNamespace = 70;
constexpr int kSkipped = 71;

// Runs `work` in a child that is root of a user namespace of its own, where
// an ordinary user may mount a tmpfs. The child prints its failures itself;
// they fail this test through its exit status.
void AsRootOfAUserNamespace(const std::function<void()>& work) {
  const uid_t uid = getuid();
  const gid_t gid = getgid();
  std::fflush(stdout);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (unshare(CLONE_NEWUSER) != 0 || !WriteTo("/proc/self/setgroups", "deny") ||
        !WriteTo("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteTo("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      _exit(kNoNamespace);
    work();
    std::fflush(stdout);
    _exit(::testing::Test::HasFailure() ? 1 : ::testing::Test::IsSkipped() ? kSkipped : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child in a user namespace did not end normally";
  if (WEXITSTATUS(status) == kNoNamespace)
    GTEST_SKIP() << "this machine gives an ordinary user no user namespace to mount a tmpfs in; the same cases ran on "
                    "SQLite's files made to find the disk full";
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << "skipped in the user namespace (see above)";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the cases failed in the user namespace, as printed above";
}

class DiskFull : public ::testing::TestWithParam<DiskKind> {};

TEST_P(DiskFull, ASendSavesNothingKeepsTheFileAndEveryChangeAndGoesThroughOnceThereIsRoom) {
  if (GetParam() == DiskKind::Tmpfs && geteuid() != 0)
    return AsRootOfAUserNamespace([] { SendsOnAFullDisk(DiskKind::Tmpfs); });
  SendsOnAFullDisk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Disks, DiskFull, ::testing::Values(DiskKind::Tmpfs, DiskKind::SqliteFiles),
                         [](const auto& info) { return std::string(NameOf(info.param)); });

}  // namespace
