// A batch of 10,000 changed rows is sent by a child process that is killed
// at a chosen moment of the send: before or after any one of the writes,
// syncs, truncations and deletions of files that the send makes. The file
// must then be intact and hold all of the batch or none of it.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/FileLayer.h"

namespace {

constexpr int kRows = 10000;

// Counts the calls that change a file, of every file. At the call numbered
// `stopAt` it tells the parent and waits to be killed, so the parent kills
// it exactly there.
struct StopAtChange : testsupport::FileWatcher {
  bool counting = false;
  long calls = 0;
  long stopAt = -1;
  int tellParent = -1, waitForParent = -1;

  bool Watches(const char*, int) override { return true; }
  int BeforeChange(const testsupport::FileChange&) override {
    Changing();
    return SQLITE_OK;
  }
  void Changing() {
    if (!counting) return;
    if (++calls != stopAt) return;
    const char mark = 'k';
    if (write(tellParent, &mark, 1) != 1) _exit(4);
    char answer;
    while (read(waitForParent, &answer, 1) != 0) {
    }
    _exit(5);  // reached only if the parent went away without killing
  }
};

// The child: changes every row and sends the batch, stopping at call `stopAt`
// of the send (or never, for -1). Writes the number of calls when done.
[[noreturn]] void SendBatchInChild(const std::string& connectionString, long stopAt, int tellParent, int waitForParent) {
  StopAtChange watcher;
  watcher.stopAt = stopAt;
  watcher.tellParent = tellParent;
  watcher.waitForParent = waitForParent;
  const testsupport::WatchedFileLayer layer("counting", watcher);
  try {
    auto connection = std::make_shared<data::Connection>();
    connection->Open(connectionString);
    data::Recordset rs;
    rs.SetCursorLocation(data::adUseClient);
    rs.Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rs.Fields("Telefon").SetValue(data::Value::Text("poslato"));
    watcher.counting = true;
    rs.UpdateBatch(data::adAffectAll);
  } catch (...) {
    _exit(6);
  }
  const std::string count = std::to_string(watcher.calls);
  watcher.Changing();  // one moment more: just after the send returned
  watcher.counting = false;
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
