#include "tests/support/TempFolder.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tests/support/Guard.h"

namespace testsupport {

namespace {

// Each folder is told to a guard that removes those still there once this
// process has ended, also when it crashed or was killed before its destructors
// ran. A socket rather than a pipe: a guard gone early must not kill the test
// with SIGPIPE.
void TellTheGuard(const std::string& folder) {
  static const int guard = [] {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    StartGuard({"folders"}, ends[0]);
    close(ends[0]);
    return ends[1];
  }();
  if (guard < 0) return;
  const std::string line = folder + "\n";
  (void)send(guard, line.data(), line.size(), MSG_NOSIGNAL);
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tralmona-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  path_ = pattern;
  TellTheGuard(path_.string());
}

TempFolder::~TempFolder() {
  std::error_code ignored;  // a folder that cannot be removed must not fail the test run
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
