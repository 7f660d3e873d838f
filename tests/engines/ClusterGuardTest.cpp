// A test process that ends without stopping its cluster (a crash, a
// timeout's kill) leaves no server running and no folder behind: the
// cluster's guard stops the server and removes the folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/engines/Backend.h"
#include "tests/support/PgCluster.h"

namespace {

// In a child: a cluster of its own, then the child is killed with it
// running; what it tells the parent is the cluster's folder and its server's
// process id, or "!" and why it has none.
[[noreturn]] void StartAClusterAndGetKilled(int toParent) {
  std::string told;
  try {
    testsupport::PgCluster* cluster = enginetest::ClusterOfItsOwn().release();  // never stopped: killed with it
    std::ifstream pidFile(cluster->SocketFolder() / "data" / "postmaster.pid");
    std::string server;
    std::getline(pidFile, server);
    told = cluster->SocketFolder().string() + "\n" + server + "\n";
  } catch (const std::exception& e) {
    told = std::string("!") + e.what();
  }
  (void)!write(toParent, told.data(), told.size());
  close(toParent);
  raise(SIGKILL);
  _exit(1);
}

TEST(ClusterGuard, StopsAndRemovesTheClusterOfAProcessThatWasKilled) {
  if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);  // the server must not hold the pipe open
  const pid_t owner = fork();
  ASSERT_GE(owner, 0);
  if (owner == 0) {
    close(ends[0]);
    StartAClusterAndGetKilled(ends[1]);
  }
  close(ends[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  close(ends[0]);
  int status = 0;
  waitpid(owner, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the owner was not killed: " << told;
  ASSERT_FALSE(told.empty() || told[0] == '!') << told;
  std::istringstream lines(told);
  std::string folder, server;
  std::getline(lines, folder);
  std::getline(lines, server);

  // The server ends: waited for as the guard waits, with a bound only in case it never does.
  const int serverFd = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(server), 0));
  if (serverFd >= 0) {
    pollfd ended{serverFd, POLLIN, 0};
    EXPECT_EQ(poll(&ended, 1, 30000), 1) << "the killed owner's server still runs";
    close(serverFd);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::filesystem::exists(folder) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_FALSE(std::filesystem::exists(folder)) << folder << " was left behind";
}

}  // namespace
