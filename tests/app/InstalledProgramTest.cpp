// The built program as an installed one: linked into <prefix>/bin of a tree
// in the test's folder, beside <prefix>/share/tralmona/db1.mdb, started
// offscreen with TRALMONA_QUIT_AFTER_START=1 so that it says which file it
// opened and ends by itself.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/DatabaseLocation.h"
#include "platform/FileLock.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class InstalledProgram : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  fs::path program = temp / "prefix/bin/tralmona";
  fs::path sample = temp / "prefix/share/tralmona/db1.mdb";
  fs::path own = temp / "data/tralmona/Data/db1.mdb";

  void SetUp() override {
    fs::create_directories(program.parent_path());
    std::error_code noHardLinks;
    fs::create_hard_link(TRALMONA_PROGRAM, program, noHardLinks);
    if (noHardLinks) fs::copy_file(TRALMONA_PROGRAM, program);
    fs::create_directories(sample.parent_path());
    testsupport::MakeSampleDatabase(sample);
  }

  Outcome Run(const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TRALMONA_QUIT_AFTER_START", "1");
    environment.insert("XDG_DATA_HOME", QString::fromStdString((temp / "data").string()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
    Outcome outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
  }
};

TEST_F(InstalledProgram, WorksOnTheLearnersOwnCopyAndKeepsItsChanges) {
  const Outcome first = Run({});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "database: " + own.string() + "\n");
  EXPECT_EQ(testsupport::ReadUsers(own), testsupport::ReadUsers(sample));

  const auto changed = testsupport::NumberedUsers(2);
  fs::remove(own);
  testsupport::CreateUsersFile(own, changed);
  const Outcome second = Run({});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(testsupport::ReadUsers(own), changed);
}

TEST_F(InstalledProgram, ResetDataPutsTheSampleBackUnlessAnotherTralmonaHasItOpen) {
  ASSERT_EQ(Run({}).status, 0);
  const auto changed = testsupport::NumberedUsers(2);
  fs::remove(own);
  testsupport::CreateUsersFile(own, changed);
  {
    std::error_code why;
    const auto running =
        platform::FileLock::Take(common::LockFileFor(own), platform::FileLock::Kind::Shared, why);
    ASSERT_TRUE(running) << why.message();
    const Outcome refused = Run({"--reset-data"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tralmona: " + own.string() +
                               " is open in another Tralmona; close that Tralmona first. Nothing was changed.\n");
    EXPECT_EQ(testsupport::ReadUsers(own), changed);
  }
  const Outcome reset = Run({"--reset-data"});
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(reset.out, "tralmona: " + own.string() + " is back as it was shipped.\n");
  EXPECT_EQ(testsupport::ReadUsers(own), testsupport::ReadUsers(sample));
}

TEST_F(InstalledProgram, ResetDataWithoutTheSampleSaysSoAndChangesNothing) {
  fs::remove(sample);
  const Outcome reset = Run({"--reset-data"});
  EXPECT_EQ(reset.status, 1);
  EXPECT_NE(reset.err.find("is missing"), std::string::npos) << reset.err;
  EXPECT_NE(reset.err.find("Nothing was changed."), std::string::npos) << reset.err;
  EXPECT_FALSE(fs::exists(own));
}

}  // namespace

namespace {

// A classroom's machine names the server in /etc/xdg/tralmona/tralmona.conf
// (here XDG_CONFIG_DIRS); --connect comes before it.
TEST_F(InstalledProgram, TheMachinesConfigurationNamesTheDatabaseAndConnectComesFirst) {
  const fs::path machine = temp / "etc-xdg";
  fs::create_directories(machine / "tralmona");
  std::ofstream(machine / "tralmona" / "tralmona.conf")
      << "[General]\nConnection=Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;User ID=ucenik\n";
  qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(machine.string()));
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((temp / "no-user-config").string()));
  const Outcome configured = Run({});
  EXPECT_EQ(configured.status, 1);
  EXPECT_NE(configured.err.find("127.0.0.1:1"), std::string::npos) << configured.err;

  // --reset-data puts back the learner's own file, never the class's database, and says so.
  const Outcome reset = Run({"--reset-data"});
  EXPECT_NE(reset.out.find("on this computer only"), std::string::npos) << reset.out << reset.err;

  const Outcome connected = Run({"--connect", QString::fromStdString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sample.string())});
  EXPECT_EQ(connected.status, 0) << connected.err;
  EXPECT_EQ(connected.out, "database: " + sample.string() + "\n");
  qunsetenv("XDG_CONFIG_DIRS");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
