// A batch of 10,000 changed rows is sent by a child process that is killed
// at a chosen moment of the send: before or after any one of the writes,
// syncs, truncations and deletions of files that the send makes. The file
// must then be intact and hold all of the batch or none of it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/data/TestDatabase.h"

namespace {

constexpr int kRows = 10000;

// A VFS that passes everything to the real one and counts the calls that
// change a file. At the call numbered `stopAt` it tells the parent and waits
// to be killed, so the parent kills it exactly there.
struct CountingVfs {
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};
  static inline bool counting = false;
  static inline long calls = 0;
  static inline long stopAt = -1;
  static inline int tellParent = -1, waitForParent = -1;

  struct File {
    const sqlite3_io_methods* pMethods;
    sqlite3_file* real;
  };

  static void Changing() {
    if (!counting) return;
    if (++calls != stopAt) return;
    const char mark = 'k';
    if (write(tellParent, &mark, 1) != 1) _exit(4);
    char answer;
    while (read(waitForParent, &answer, 1) != 0) {
    }
    _exit(5);  // reached only if the parent went away without killing
  }

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); }
  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Changing();
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Changing();
    return Real(f)->pMethods->xTruncate(Real(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    Changing();
    return Real(f)->pMethods->xSync(Real(f), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
  static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
  static int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->pMethods = &methods;
    return rc;
  }
  static int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    Changing();
    return real->xDelete(real, name, syncDir);
  }
  static int Access(sqlite3_vfs*, const char* n, int f, int* r) { return real->xAccess(real, n, f, r); }
  static int FullPathname(sqlite3_vfs*, const char* n, int size, char* out) { return real->xFullPathname(real, n, size, out); }
  static int Randomness(sqlite3_vfs*, int n, char* out) { return real->xRandomness(real, n, out); }
  static int Sleep(sqlite3_vfs*, int us) { return real->xSleep(real, us); }
  static int CurrentTime(sqlite3_vfs*, double* t) { return real->xCurrentTime(real, t); }
  static int LastError(sqlite3_vfs*, int n, char* b) { return real->xGetLastError(real, n, b); }
  static int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return real->xCurrentTimeInt64(real, t); }

  static void Install() {
    real = sqlite3_vfs_find(nullptr);
    methods = sqlite3_io_methods{1, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
                                 FileControl, SectorSize, DeviceCharacteristics, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr};
    vfs = *real;
    vfs.iVersion = 2;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.zName = "counting";
    vfs.pAppData = nullptr;
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = LastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
  }
};

// The child: changes every row and sends the batch, stopping at call `stopAt`
// of the send (or never, for -1). Writes the number of calls when done.
[[noreturn]] void SendBatchInChild(const std::string& connectionString, long stopAt, int tellParent, int waitForParent) {
  CountingVfs::Install();
  CountingVfs::stopAt = stopAt;
  CountingVfs::tellParent = tellParent;
  CountingVfs::waitForParent = waitForParent;
  try {
    auto connection = std::make_shared<data::Connection>();
    connection->Open(connectionString);
    data::Recordset rs;
    rs.SetCursorLocation(data::adUseClient);
    rs.Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rs.Fields("Telefon").SetValue(data::Value::Text("poslato"));
    CountingVfs::counting = true;
    rs.UpdateBatch(data::adAffectAll);
  } catch (...) {
    _exit(6);
  }
  const std::string count = std::to_string(CountingVfs::calls);
  CountingVfs::Changing();  // one moment more: just after the send returned
  CountingVfs::counting = false;
  if (write(tellParent, count.data(), count.size()) != static_cast<ssize_t>(count.size())) _exit(7);
  _exit(0);
}

struct ChildResult {
  bool killed = false;
  long calls = 0;  // when it ran to its end
};

ChildResult RunChild(const std::string& connectionString, long stopAt) {
  int toParent[2], toChild[2];
  EXPECT_EQ(pipe(toParent), 0);
  EXPECT_EQ(pipe(toChild), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(toParent[0]);
    close(toChild[1]);
    SendBatchInChild(connectionString, stopAt, toParent[1], toChild[0]);
  }
  close(toParent[1]);
  close(toChild[0]);
  std::string said;
  char buf[64];
  ssize_t n;
  while ((n = read(toParent[0], buf, sizeof buf)) > 0) {
    said.append(buf, static_cast<std::size_t>(n));
    if (said == "k") break;
  }
  ChildResult result;
  if (said == "k") {
    kill(pid, SIGKILL);
    result.killed = true;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(toParent[0]);
  close(toChild[1]);
  if (result.killed) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child ended with " << status;
    result.calls = said.empty() ? 0 : std::stol(said);
  }
  return result;
}

TEST(KillDuringSend, LeavesTheFileIntactWithAllOrNoneOfTheBatch) {
  datatest::TestDatabase original(kRows);
  const auto file = original.Folder() / "copy.mdb";
  auto fresh = [&] {
    std::filesystem::remove(file);
    std::filesystem::remove(file.string() + "-journal");
    std::filesystem::copy_file(original.Path(), file);
  };

  fresh();
  const ChildResult dryRun = RunChild(datatest::ConnectionStringFor(file), -1);
  ASSERT_FALSE(dryRun.killed);
  ASSERT_GT(dryRun.calls, 3);
  EXPECT_EQ(datatest::TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Telefon = 'poslato'"),
            std::to_string(kRows));

  // The last calls are the commit itself (the journal's deletion is the very last); the moment after
  // them is the send's return; the rest are random.
  std::vector<long> moments = {1, dryRun.calls - 1, dryRun.calls, dryRun.calls + 1};
  std::mt19937 random(20240611);
  std::uniform_int_distribution<long> anywhere(2, dryRun.calls - 2);
  for (int i = 0; i < 5; ++i) moments.push_back(anywhere(random));

  for (long moment : moments) {
    SCOPED_TRACE("killed at file change " + std::to_string(moment) + " of " + std::to_string(dryRun.calls));
    fresh();
    const ChildResult run = RunChild(datatest::ConnectionStringFor(file), moment);
    EXPECT_TRUE(run.killed);
    EXPECT_EQ(datatest::TestDatabase::ScalarIn(file, "PRAGMA integrity_check"), "ok");
    const std::string sent =
        datatest::TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici WHERE Telefon = 'poslato'");
    EXPECT_TRUE(sent == "0" || sent == std::to_string(kRows)) << sent << " rows of the batch arrived";
    if (moment > dryRun.calls) {
      EXPECT_EQ(sent, std::to_string(kRows)) << "a send that returned is saved";
    } else {
      EXPECT_EQ(sent, "0") << "a send killed before its journal is deleted is undone";
    }
    EXPECT_EQ(datatest::TestDatabase::ScalarIn(file, "SELECT count(*) FROM tbl_Korisnici"), std::to_string(kRows));
    auto check = std::make_shared<data::Connection>();
    EXPECT_NO_THROW(check->Open(datatest::ConnectionStringFor(file)));
  }
}

}  // namespace
