// No password in any message of the program, run as a child: connection
// strings and server addresses given on the command line or in the
// settings file, well-formed or not, reach standard error and the trace
// file with their passwords masked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/app/ProgramRun.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSecret = "Tajna7";

struct PasswordCase {
  const char* name;
  std::string connection;  // kSecret stands in it somewhere
};

const PasswordCase kCases[] = {
    {"a malformed URI", "Provider=PostgreSQL;Data Source=postgresql://ucenik:Tajna7@[fe80::1"},
    {"an unclosed Password", "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;Password=\"Tajna7"},
    {"a URI with a password", "Provider=PostgreSQL;Data Source=postgresql://ucenik:Tajna7@127.0.0.1:1/skola"},
    {"a password holding '/'", "Provider=PostgreSQL;Data Source=postgresql://ucenik:Taj/na7@127.0.0.1:1/skola"},
    {"a query's password", "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola?password=Tajna7"},
    {"libpq's keywords", "Provider=PostgreSQL;Data Source='host=127.0.0.1 port=1 password=Tajna7'"},
    {"a Password key", "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;Pwd=Tajna7"},
};

bool HoldsSecret(const std::string& text) {
  return text.find(kSecret) != std::string::npos || text.find("Taj/na7") != std::string::npos ||
         text.find("na7") != std::string::npos;
}

TEST(PasswordInMessages, NeitherStandardErrorNorTheTraceFileHoldsIt) {
  for (const PasswordCase& c : kCases) {
    for (const bool fromSettings : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromSettings ? " in tralmona.conf" : " after --connect"));
      apptest::InstalledProgram program;
      const fs::path trace = program.Folder() / "trace.jsonl";
      QStringList arguments{"--trace-file", QString::fromStdString(trace.string())};
      if (fromSettings) {
        std::ofstream(program.UserSettings()) << "[General]\nConnection=" << c.connection << "\n";
        fs::permissions(program.UserSettings(), fs::perms(0644));  // whatever the umask: a file the program trusts
      } else {
        arguments << "--connect" << QString::fromStdString(c.connection);
      }
      const apptest::ProgramOutcome run = program.Run(arguments);
      EXPECT_EQ(run.status, 1) << run.err;
      EXPECT_NE(run.err, "");
      EXPECT_FALSE(HoldsSecret(run.err)) << run.err;
      EXPECT_FALSE(HoldsSecret(run.out)) << run.out;
      EXPECT_FALSE(HoldsSecret(testsupport::ReadFile(trace))) << testsupport::ReadFile(trace);
    }
  }
}

// A connection string given without --connect is a stray argument, and its
// mistake is told without the password.
TEST(PasswordInMessages, AStrayConnectionStringIsToldMasked) {
  apptest::InstalledProgram program;
  const apptest::ProgramOutcome run = program.Run({QString::fromStdString(kCases[1].connection)});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("unexpected argument 'Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;Password=\"***'"),
            std::string::npos)
      << run.err;
  EXPECT_FALSE(HoldsSecret(run.err)) << run.err;
}

}  // namespace
