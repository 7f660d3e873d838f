// tralmona.conf that cannot be used: unreadable, not a regular file, too
// large, writable by others or owned by a stranger. The program, run as a
// child, refuses it in one short line and ends with status 1 instead of
// opening another database; a file it may use names the database.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <pwd.h>

#include "tests/app/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// A server nobody listens on: a file that was used says so by naming it.
constexpr const char* kUnreachable = "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;User ID=ucenik";

void WriteSettings(const fs::path& file, const std::string& text, fs::perms mode = fs::perms(0644)) {
  std::ofstream(file, std::ios::binary) << text;
  fs::permissions(file, mode);
}

bool ChangeOwnerToNobody(const fs::path& file) {
  const passwd* nobody = getpwnam("nobody");
  return geteuid() == 0 && nobody && chown(file.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
}

struct RefusalCase {
  const char* name;
  std::function<std::string(const fs::path& file)> make;  // makes the file; a reason to skip, or ""
  const char* why;                                        // a part of the refusal
  bool asOrdinaryUser = false;
};

const RefusalCase kRefusals[] = {
    {"unreadable",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable + "\n", fs::perms::none);
       return std::string();
     },
     "it cannot be read (Permission denied)", true},
    {"a FIFO",
     [](const fs::path& f) { return mkfifo(f.c_str(), 0644) == 0 ? std::string() : "mkfifo failed"; },
     "it is not a regular file"},
    {"a folder",
     [](const fs::path& f) {
       fs::create_directory(f);
       return std::string();
     },
     "it is not a regular file"},
    {"200 MB",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable);
       fs::resize_file(f, 200u << 20);  // sparse: no disk is filled
       return std::string();
     },
     "it is larger than 64 KiB"},
    {"one byte over 64 KiB",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable + "\n# " + std::string(65536, 'x'));
       fs::resize_file(f, 65537);
       return std::string();
     },
     "it is larger than 64 KiB"},
    {"world-writable",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable + "\n", fs::perms(0666));
       return std::string();
     },
     "users other than its owner may change it (mode 0666)"},
    {"group-writable",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable + "\n", fs::perms(0664));
       return std::string();
     },
     "users other than its owner may change it (mode 0664)"},
    {"another user's",
     [](const fs::path& f) {
       WriteSettings(f, std::string("Connection=") + kUnreachable + "\n");
       return ChangeOwnerToNobody(f) ? std::string()
                                     : std::string("a file of another user can be made only when the tests run as root");
     },
     "it belongs to the user \"nobody\", not to you or root"},
};

class SettingsFile : public ::testing::Test {
 protected:
  apptest::InstalledProgram program_;
};

TEST_F(SettingsFile, OneThatCannotBeUsedIsRefusedInOneLineAndTheProgramEnds) {
  for (const bool machines : {false, true}) {
    for (const RefusalCase& c : kRefusals) {
      SCOPED_TRACE(std::string(c.name) + (machines ? " (the machine's)" : " (the user's)"));
      apptest::InstalledProgram program;
      const fs::path file = machines ? program.MachineSettings() : program.UserSettings();
      // Were the refused file passed over, the program would go here instead.
      if (!machines) WriteSettings(program.MachineSettings(), std::string("Connection=") + kUnreachable + "\n");
      if (const std::string skip = c.make(file); !skip.empty()) {
        std::cout << "[ SKIPPED  ] " << c.name << ": " << skip << "\n";
        continue;
      }
      if (c.asOrdinaryUser && !apptest::WhyNoOrdinaryUser().empty()) {
        std::cout << "[ SKIPPED  ] " << c.name << ": " << apptest::WhyNoOrdinaryUser() << "\n";
        continue;
      }
      const apptest::ProgramOutcome run = program.Run({}, {}, c.asOrdinaryUser);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_EQ(run.out, "");
      const std::string said = "tralmona: The settings file \"" + file.string() + "\" is not used: " + c.why;
      EXPECT_EQ(run.err.rfind(said, 0), 0u) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
      EXPECT_LT(run.err.size(), said.size() + 100) << "a short one: " << run.err;
      EXPECT_FALSE(fs::exists(program.OwnCopy())) << "the program went on to its own file";
    }
  }
}

// Root may own the machine's file; the exact limit is still a settings file.
TEST_F(SettingsFile, OneThatMayBeTrustedIsUsed) {
  struct Case {
    const char* name;
    std::string text;
    fs::perms mode;
    bool asOrdinaryUser;
  };
  std::string largest = std::string("Connection=") + kUnreachable + "\n#";
  largest += std::string(65536 - largest.size(), 'x');
  const Case cases[] = {
      {"the owner's alone", std::string("Connection=") + kUnreachable + "\n", fs::perms(0600), false},
      {"readable by all", std::string("Connection=") + kUnreachable + "\n", fs::perms(0444), false},
      {"exactly 64 KiB", largest, fs::perms(0644), false},
      {"root's, read by another user", std::string("Connection=") + kUnreachable + "\n", fs::perms(0644), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.asOrdinaryUser && geteuid() != 0) {
      std::cout << "[ SKIPPED  ] " << c.name << ": a file of root's can be made only when the tests run as root\n";
      continue;
    }
    apptest::InstalledProgram program;
    WriteSettings(program.MachineSettings(), c.text, c.mode);
    const apptest::ProgramOutcome run = program.Run({}, {}, c.asOrdinaryUser);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("127.0.0.1:1"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("settings file"), std::string::npos) << run.err;
  }
}

// The user's own `Connection=` with nothing after it: the program's own
// file, though the machine's file names a server.
TEST_F(SettingsFile, AnEmptyConnectionInTheUsersFileMeansTheProgramsOwnFile) {
  WriteSettings(program_.MachineSettings(), std::string("[General]\nConnection=") + kUnreachable + "\n");
  WriteSettings(program_.UserSettings(), "[General]\nConnection=\n");
  const apptest::ProgramOutcome own = program_.Run({});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out, "database: " + program_.OwnCopy().string() + "\n");

  WriteSettings(program_.UserSettings(), "[General]\n# no Connection of the user's own\n");
  const apptest::ProgramOutcome machines = program_.Run({});
  EXPECT_EQ(machines.status, 1);
  EXPECT_NE(machines.err.find("127.0.0.1:1"), std::string::npos) << machines.err;
}

// A value near the limit that names no database is told in one short line,
// quoted once and cut.
TEST_F(SettingsFile, AHugeValueIsQuotedOnceAndCut) {
  const std::string filler(60'000, 'x');
  const std::string values[] = {
      "Provider=PostgreSQL;Data Source='" + filler,
      "Provider=PostgreSQL;Data Source=postgresql://[" + filler,
      "Provider=PostgreSQL;" + filler,
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 40));
    WriteSettings(program_.UserSettings(), "Connection=" + value + "\n");
    const apptest::ProgramOutcome run = program_.Run({});
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.err.size(), 500u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    EXPECT_NE(run.err.find("...\" (600"), std::string::npos) << "cut, with its length: " << run.err;
  }
}

// --connect needs no settings file: a bad one is not even read.
TEST_F(SettingsFile, ConnectComesBeforeABadFile) {
  WriteSettings(program_.UserSettings(), "Connection=x\n", fs::perms(0666));
  const apptest::ProgramOutcome run =
      program_.Run({"--connect", QString::fromStdString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + program_.Sample().string())});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "database: " + program_.Sample().string() + "\n");
}

}  // namespace
