/*
 * Launches the guard by forking twice: the first child opens a new session, forks the guard and
 * exits at once, which leaves the guard an orphan and gives the caller only a short-lived child to
 * reap.
 */
#include "tests/support/Guard.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

void StartGuard(const std::vector<std::string>& args, int input) {
  std::vector<std::string> command = {TRALMONA_TEST_GUARD};
  command.insert(command.end(), args.begin(), args.end());
  // Built before the fork, since the child must not allocate; the pointers lead into `command`,
  // which must not change afterwards.
  std::vector<char*> argv;
  for (std::string& a : command) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devnull < 0) throw std::runtime_error("cannot open /dev/null for the tests' guard");
  const pid_t child = fork();
  if (child == 0) {  // only calls that are safe in the child of a process with threads
    setsid();
    if (fork() == 0) {
      dup2(input >= 0 ? input : devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
      // Closes every descriptor from 3 up, leaving the three just set.
      syscall(SYS_close_range, 3U, ~0U, 0U);
      execv(argv[0], argv.data());
    }
    _exit(0);
  }
  close(devnull);
  if (child < 0) throw std::runtime_error("cannot start the tests' guard");
  waitpid(child, nullptr, 0);
}

}  // namespace testsupport
