// The built program as an installed one: linked into <prefix>/bin of a tree
// in the test's folder that holds its desktop entry, and as one that is not
// installed, in a folder of its own; started offscreen with
// TRALMONA_QUIT_AFTER_START=1 so that it says which file it opened and ends
// by itself.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/DatabaseLocation.h"
#include "platform/FileLock.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

namespace fs = std::filesystem;

// What one run left behind. The status is the program's exit code, or -2 when it did not exit
// normally, which no real exit code can be mistaken for.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// Each test gets a fresh folder holding an installed tree, a sample database to compare with, and
// room for the learner's data. Run points the program's environment into that folder, so the tests
// can foretell every path it prints.
class InstalledProgram : public ::testing::Test {
 protected:
  // Stays the first member: the paths below are built from it, and members are initialised in the
  // order they are declared.
  testsupport::TempFolder temp;
  fs::path program = temp / "prefix/bin/tralmona";
  fs::path sample = temp / "sample/db1.mdb";  // made by the tests from the script, to compare with
  // Follows from XDG_DATA_HOME, which Run sets to the data folder under temp. SetUp does not make
  // this file; a test either lets the program make it or writes it itself.
  fs::path own = temp / "data/tralmona/Data/db1.mdb";

  void SetUp() override {
    testsupport::MakeInstalledTree(temp / "prefix");
    Place(program);
    fs::create_directories(sample.parent_path());
    testsupport::MakeSampleDatabase(sample);
  }

  // A hard link gives the program a path of its own, where a symbolic link would resolve to the
  // build's folder. Where no link can be made, as across file systems, the program is copied
  // instead. The target must not exist yet, because copy_file throws on an existing file.
  static void Place(const fs::path& program) {
    fs::create_directories(program.parent_path());
    std::error_code noHardLinks;
    fs::create_hard_link(TRALMONA_PROGRAM, program, noHardLinks);
    if (noHardLinks) fs::copy_file(TRALMONA_PROGRAM, program);
  }

  Outcome Run(const QStringList& arguments) { return Run(program, arguments); }
  Outcome Run(const fs::path& program, const QStringList& arguments) {
    // Starts from this process's environment as it is now, so variables a test sets with qputenv
    // reach the program too, except those replaced below.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TRALMONA_QUIT_AFTER_START", "1");
    environment.insert("XDG_DATA_HOME", QString::fromStdString((temp / "data").string()));
    environment.insert("HOME", QString::fromStdString((temp / "home").string()));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(program.string()), arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
    Outcome outcome;
    // exitCode means something only after a normal exit, so a crash is told apart first.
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

  // Two numbered users stand for the learner's changes. They differ from the sample, so a second
  // start that put the sample back would be noticed.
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
    // The test itself plays the other running Tralmona by holding a shared lock on the database's
    // folder. The lock lives as long as this block, so the same command is refused inside it and
    // expected to succeed after it.
    std::error_code why;
    const auto running =
        platform::FileLock::Take(common::LockedFolderFor(own), platform::FileLock::Kind::Shared, why);
    ASSERT_TRUE(running) << why.message();
    const Outcome refused = Run({"--reset-data"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "tralmona: " + own.string() +
                               " is open in another Tralmona; close that Tralmona first. Nothing was changed.\n");
    // The refusal must come before anything is written: the two changed users are still there.
    EXPECT_EQ(testsupport::ReadUsers(own), changed);
  }
  const Outcome reset = Run({"--reset-data"});
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(reset.out, "tralmona: " + own.string() + " is back as it was shipped.\n");
  EXPECT_EQ(testsupport::ReadUsers(own), testsupport::ReadUsers(sample));
}

// Where the database lives, through the program itself: its first line says
// which file it opened, or why none could be.
struct PlaceCase {
  const char* name;
  bool installed;
  // How much of the learner's data is there before the start: the file, only its folder, or not
  // even the folder.
  enum { Present, FileMissing, FolderMissing } learnersFile;
  int status;
  const char* says;  // on standard output when it started, else on standard error
};

TEST_F(InstalledProgram, WhereItLivesTellsWhichFileItOpensAndOnlyAnInstalledOneMakesIt) {
  const PlaceCase cases[] = {
      {"NotInstalledWithItsFile", false, PlaceCase::Present, 0, "database: <copy>/Data/db1.mdb\n"},
      {"NotInstalledWithoutItsFile", false, PlaceCase::FileMissing, 1, "<copy>/Data/db1.mdb"},
      {"InstalledWithTheLearnersCopy", true, PlaceCase::Present, 0, "database: <own>\n"},
      {"InstalledWithTheCopyMissing", true, PlaceCase::FileMissing, 0, "database: <own>\n"},
      {"InstalledWithTheDataFolderDeleted", true, PlaceCase::FolderMissing, 0, "database: <own>\n"},
  };
  const fs::path copy = temp / "copy";
  Place(copy / "tralmona");
  const auto changed = testsupport::NumberedUsers(2);
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts without either database, so that a file made by the case before cannot be
    // taken for this one's.
    fs::remove_all(temp / "data");
    fs::remove_all(copy / "Data");
    fs::create_directories(temp / "home");
    // The data folder holds another program's copy when this one is not installed.
    const fs::path database = c.installed ? own : copy / "Data/db1.mdb";
    // An installed program with its folder missing gets nothing here, and one with only its file
    // missing gets an empty folder. A program that is not installed always gets a filled data
    // folder, which it must leave alone: opening that file instead of its own would show in the
    // path it prints.
    if (c.learnersFile != PlaceCase::FolderMissing || !c.installed) {
      fs::create_directories(own.parent_path());
      if (!c.installed || c.learnersFile == PlaceCase::Present) testsupport::CreateUsersFile(own, changed);
    }
    if (!c.installed && c.learnersFile == PlaceCase::Present) {
      fs::create_directories(database.parent_path());
      testsupport::CreateUsersFile(database, changed);
    }
    // Taken after the case is laid out and before the program starts, so that any difference later
    // is the program's doing.
    const auto dataBefore = testsupport::Snapshot(temp / "data");
    const auto homeBefore = testsupport::Snapshot(temp / "home");
    const auto copyBefore = testsupport::Snapshot(copy);

    const Outcome outcome = Run(c.installed ? program : copy / "tralmona", {});
    // The table cannot know the test's folder, so its tokens are replaced here: "database: <own>"
    // becomes "database: " followed by the full path of the learner's file.
    std::string says = c.says;
    for (const auto& [token, path] : {std::pair{std::string("<copy>"), copy}, std::pair{std::string("<own>"), own}})
      if (const auto at = says.find(token); at != std::string::npos) says.replace(at, token.size(), path.string());
    EXPECT_EQ(outcome.status, c.status) << outcome.err;
    // Looks for the text anywhere in the output, since the failing case lists only the path that
    // the message must name.
    EXPECT_NE((c.status == 0 ? outcome.out : outcome.err).find(says), std::string::npos)
        << outcome.out << outcome.err;
    if (c.status != 0) EXPECT_EQ(outcome.out, "");
    // A database that was already there is opened as it is, with its two users, and not replaced
    // by the sample.
    if (c.learnersFile == PlaceCase::Present) EXPECT_EQ(testsupport::ReadUsers(database), changed);
    if (c.installed && c.learnersFile != PlaceCase::Present)
      EXPECT_EQ(testsupport::ReadUsers(own), testsupport::ReadUsers(sample)) << "made afresh from the built-in sample";
    if (!c.installed) {
      EXPECT_EQ(testsupport::Snapshot(copy), copyBefore) << "nothing is made beside the program";
      EXPECT_EQ(testsupport::Snapshot(temp / "data"), dataBefore) << "the data folder is not touched";
      EXPECT_EQ(testsupport::Snapshot(temp / "home"), homeBefore);
    }
  }
}

// Starting over: the learner deletes the whole data folder, which with
// `make install PREFIX=$HOME/.local` is the prefix's share/tralmona as well.
TEST_F(InstalledProgram, ResetDataWorksWithTheWholeDataFolderDeleted) {
  // The first start makes the data folder, so that the next line really takes something away.
  ASSERT_EQ(Run({}).status, 0);
  fs::remove_all(temp / "data/tralmona");
  const Outcome reset = Run({"--reset-data"});
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(reset.out, "tralmona: " + own.string() + " is back as it was shipped.\n");
  EXPECT_EQ(testsupport::ReadUsers(own), testsupport::ReadUsers(sample));
}

// A program that is not installed resets the file beside it, and only that.
TEST_F(InstalledProgram, ResetDataOfAProgramThatIsNotInstalledMakesTheFileBesideItAndTouchesNoDataFolder) {
  const fs::path copy = temp / "copy";
  Place(copy / "tralmona");
  fs::create_directories(temp / "home");
  // A filled data folder that belongs to an installed program: a reset that went to the wrong file
  // would replace these two users and change the snapshot.
  fs::create_directories(own.parent_path());
  testsupport::CreateUsersFile(own, testsupport::NumberedUsers(2));
  const auto dataBefore = testsupport::Snapshot(temp / "data");
  const auto homeBefore = testsupport::Snapshot(temp / "home");
  // The first round finds no Data folder beside the program and the second finds the file the
  // first one made; both must end with the same message and the same users.
  for (int round = 0; round < 2; ++round) {  // made afresh, then put back
    SCOPED_TRACE(round);
    const Outcome reset = Run(copy / "tralmona", {"--reset-data"});
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out, "tralmona: " + (copy / "Data/db1.mdb").string() + " is back as it was shipped.\n");
    EXPECT_EQ(testsupport::ReadUsers(copy / "Data/db1.mdb"), testsupport::ReadUsers(sample));
  }
  EXPECT_EQ(testsupport::Snapshot(temp / "data"), dataBefore);
  EXPECT_EQ(testsupport::Snapshot(temp / "home"), homeBefore);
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
  fs::permissions(machine / "tralmona" / "tralmona.conf", fs::perms(0644));  // whatever the umask: a file the program trusts
  qputenv("XDG_CONFIG_DIRS", QByteArray::fromStdString(machine.string()));
  // Names a folder that is never made, so that a configuration of the person running the tests
  // cannot come before the machine's.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((temp / "no-user-config").string()));
  // The address is this computer's port 1, where no server is expected. The start fails, and the
  // address in the message proves that the configuration was read.
  const Outcome configured = Run({});
  EXPECT_EQ(configured.status, 1);
  EXPECT_NE(configured.err.find("127.0.0.1:1"), std::string::npos) << configured.err;

  // --reset-data puts back the learner's own file, never the class's database, and says so.
  const Outcome reset = Run({"--reset-data"});
  EXPECT_NE(reset.out.find("on this computer only"), std::string::npos) << reset.out << reset.err;

  // The same configuration is still in force, so a start that opens the sample shows that the
  // command line won.
  const Outcome connected = Run({"--connect", QString::fromStdString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + sample.string())});
  EXPECT_EQ(connected.status, 0) << connected.err;
  EXPECT_EQ(connected.out, "database: " + sample.string() + "\n");
  // These were set for the whole test process and would reach the programs of later tests. The
  // checks above are EXPECTs, which carry on after a failure, so a failed one does not skip this.
  qunsetenv("XDG_CONFIG_DIRS");
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
