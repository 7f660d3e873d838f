// The desktop's shell starting a program: the path is one program, never a
// command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Shell.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct StartCase {
  const char* name;
  std::string program;  // "" = no path; a leading "@" = below the test's folder
  bool executable;      // for programs made in the test's folder
  bool expected;
};

std::string Prepared(const testsupport::TempFolder& dir, const StartCase& c) {
  if (c.program.empty() || c.program.front() != '@') return c.program;
  const fs::path file = dir / c.program.substr(1);
  fs::copy_file("/bin/true", file);
  if (!c.executable) fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  return file.string();
}

TEST(DesktopShell, StartsThePathAsOneProgram) {
  const StartCase cases[] = {
      {"a program", "@true", true, true},
      {"a file name full of shell characters", "@sys info; touch x & $(id) `id` | y", true, true},
      {"no path", "", true, false},
      {"a missing program", "/nonexistent/tralmona-tool", true, false},
      // Through a command interpreter this would run `true` and succeed.
      {"a command line", "/nonexistent/tralmona-tool; true", true, false},
      {"a program and an argument", "/bin/true --version", true, false},
      {"a file that cannot run", "@not-a-program", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder dir;
    EXPECT_EQ(platform::Shell::Current().StartProgram(Prepared(dir, c)), c.expected);
  }
}

class NoShell final : public platform::Shell {
 public:
  bool OpenWithDefaultHandler(const std::string&) override { return false; }
  bool StartProgram(const std::string&) override { return false; }
};

TEST(Shell, AnInstalledShellStandsInUntilTheDesktopsIsPutBack) {
  platform::Shell& desktop = platform::Shell::Current();
  NoShell mine;
  platform::Shell::Install(&mine);
  EXPECT_EQ(&platform::Shell::Current(), &mine);
  platform::Shell::Install(nullptr);
  EXPECT_EQ(&platform::Shell::Current(), &desktop);
}

}  // namespace
