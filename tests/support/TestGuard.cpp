// The tests' guard: cleans up after a test process once it has ended,
// however it ended (a crash, a timeout's kill), waiting without a timer.
// Started by StartGuard (Guard.h); where the process cleaned up after itself
// there is nothing left to do.
//
//   tralmona_test_guard cluster <owner pid> <cluster folder> <pg_ctl> [<user to run pg_ctl as>]
//     once the owner has ended, stops the server still running in the
//     cluster's folder and removes the folder (PgCluster);
//   tralmona_test_guard folders
//     reads folder names, one a line, until its input ends with the process
//     that writes them, then removes those still there (TempFolder).
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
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

int StopCluster(int argc, char** argv) {
  if (argc < 5) return 2;
  const pid_t owner = static_cast<pid_t>(std::atol(argv[2]));
  const std::filesystem::path folder = argv[3];
  WaitUntilEnded(owner);
  std::error_code ec;
  // Every data folder of the cluster's folder whose server may still run.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!std::filesystem::exists(entry.path() / "postmaster.pid", ec)) continue;
    std::vector<std::string> stop;
    if (argc > 5) stop = {"runuser", "-u", argv[5], "--"};
    stop.insert(stop.end(), {argv[4], "-D", entry.path().string(), "-s", "-w", "-t", "60", "-m", "immediate", "stop"});
    Run(stop);
  }
  std::filesystem::remove_all(folder, ec);
  return 0;
}

int RemoveFolders() {
  std::vector<std::string> folders;
  for (std::string line; std::getline(std::cin, line);) folders.push_back(line);
  std::error_code ec;
  for (const std::string& folder : folders) std::filesystem::remove_all(folder, ec);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "cluster") == 0) return StopCluster(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "folders") == 0) return RemoveFolders();
  return 2;
}
