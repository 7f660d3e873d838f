// The guard of a test's PostgreSQL cluster: waits, without a timer, until the
// process that owns the cluster has ended, however it ended (a crash, a
// timeout's kill), then stops the server still running there and removes
// the cluster's folder. Started by PgCluster in a session of its own, so a
// kill of the test's process tree does not reach it; when the owner stopped
// and removed its cluster itself, there is nothing left to do.
//
//   tralmona_pg_guard <owner pid> <cluster folder> <pg_ctl> [<user to run pg_ctl as>]
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

void WaitUntilEnded(pid_t owner) {
  const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, owner, 0));
  if (pidfd < 0) return;  // ended already
  pollfd ended{pidfd, POLLIN, 0};
  while (poll(&ended, 1, -1) < 0) {
  }
  close(pidfd);
}

void Run(std::vector<std::string> args) {
  const pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (child > 0) waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const pid_t owner = static_cast<pid_t>(std::atol(argv[1]));
  const std::filesystem::path folder = argv[2];
  WaitUntilEnded(owner);
  std::error_code ec;
  // Every data folder of the cluster's folder whose server may still run.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!std::filesystem::exists(entry.path() / "postmaster.pid", ec)) continue;
    std::vector<std::string> stop;
    if (argc > 4) stop = {"runuser", "-u", argv[4], "--"};
    stop.insert(stop.end(), {argv[3], "-D", entry.path().string(), "-s", "-w", "-t", "60", "-m", "immediate", "stop"});
    Run(stop);
  }
  std::filesystem::remove_all(folder, ec);
  return 0;
}
