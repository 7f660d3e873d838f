// Part of every test program, before its main: a test that starts Qt, or
// starts the program, does so offscreen, and without a session's runtime
// folder Qt would leave a runtime-<user> folder in the temporary folder, so
// the tests have one of their own in the build.
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR") && (mkdir(TRALMONA_TEST_RUNTIME_DIR, 0700) == 0 || errno == EEXIST))
      setenv("XDG_RUNTIME_DIR", TRALMONA_TEST_RUNTIME_DIR, 0);
  }
} const environment;

}  // namespace
