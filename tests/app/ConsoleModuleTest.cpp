// The built program opens "Konzola" from the module that it loads on first
// use: found at the same place relative to the program in the build tree and
// in an installed tree, and, where it is missing, a box says so and the
// program goes on.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

void Place(const fs::path& from, const fs::path& to) {
  fs::create_directories(to.parent_path());
  std::error_code noHardLinks;
  fs::create_hard_link(from, to, noHardLinks);
  if (noHardLinks) fs::copy_file(from, to);
}

Outcome OpenConsole(const fs::path& program, const fs::path& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("TRALMONA_QUIT_AFTER_START", "console");
  environment.insert("HOME", QString::fromStdString(home.string()));
  environment.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
  environment.insert("XDG_STATE_HOME", QString::fromStdString((home / "state").string()));
  environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / "config").string()));
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(QString::fromStdString(program.string()), {});
  EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
  return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
          process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

struct Tree {
  const char* name;
  const char* program;  // under the test's folder; empty: the program where it was built
  const char* module;   // where the module is placed beside it; empty: nowhere
  bool opens;
};

class ConsoleModule : public ::testing::TestWithParam<Tree> {};

TEST_P(ConsoleModule, OpensFromTheModuleBesideTheProgramOrSaysWhyNot) {
  const Tree& tree = GetParam();
  testsupport::TempFolder temp;
  fs::path program = TRALMONA_PROGRAM;
  if (*tree.program) {
    program = temp / tree.program;
    Place(TRALMONA_PROGRAM, program);
  }
  if (*tree.module) Place(TRALMONA_CONSOLE_MODULE, temp / tree.module);
  const Outcome outcome = OpenConsole(program, temp / "home");
  if (tree.opens) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "console: Konzola\n") << outcome.err;
  } else {
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("\"Konzola\" se ne može otvoriti"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("tralmona-console.so"), std::string::npos) << "the box names what is missing";
  }
}

INSTANTIATE_TEST_SUITE_P(Trees, ConsoleModule,
                         ::testing::Values(Tree{"BuildTree", "", "", true},
                                           Tree{"InstalledTree", "prefix/bin/tralmona", "prefix/lib/tralmona/tralmona-console.so", true},
                                           Tree{"ModuleMissing", "alone/bin/tralmona", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
