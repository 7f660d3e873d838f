// `tralmona --reset-data` run as a child process on a program folder of its
// own, after a send was killed while it committed: a reset that cannot
// finish leaves the file, its journal and their modes exactly as they were,
// and the journal then still rolls the send back; one that can puts the
// sample in place with the file's mode and owner; none goes ahead while a
// Tralmona runs on the file, whatever was removed beside it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/FileLock.h"
#include "tests/app/KilledSend.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

struct stat StatOf(const fs::path& path) {
  struct stat info {};
  ::lstat(path.c_str(), &info);
  return info;
}

// Another user for the cases that need one: when the tests run as root, file
// permissions apply only to a child that has become "nobody".
std::optional<passwd> Nobody() {
  const passwd* user = getpwnam("nobody");
  if (!user) return std::nullopt;
  return *user;
}

// Sets or clears the immutable flag (chattr +i); errno when it cannot.
int MakeImmutable(const fs::path& file, bool on) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno;
  int flags = 0;
  int error = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0 ? 0 : errno;
  if (!error) {
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    if (::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) != 0) error = errno;
  }
  ::close(descriptor);
  return error;
}

class ResetData : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  fs::path folder = temp / "tralmona";  // a program folder of its own: not installed
  fs::path program = folder / "tralmona";
  fs::path data = folder / "Data";
  fs::path db = data / "db1.mdb";
  fs::path journal = db.string() + "-journal";
  std::vector<testsupport::UserRow> sampleUsers, committedUsers;

  void SetUp() override {
    fs::create_directories(folder);
    std::error_code noHardLinks;
    fs::create_hard_link(TRALMONA_PROGRAM, program, noHardLinks);
    if (noHardLinks) fs::copy_file(TRALMONA_PROGRAM, program);
    for (const fs::path& f : {temp.Path(), folder}) ::chmod(f.c_str(), 0755);  // "nobody" may enter
    testsupport::MakeSampleDatabase(temp / "sample.mdb");
    sampleUsers = testsupport::ReadUsers(temp / "sample.mdb");
  }
  void TearDown() override { ::chmod(data.c_str(), 0755); }  // so that the folder can be removed

  // The sample with a change the learner saved, then a send killed while it committed.
  void DatabaseWithAHotJournal(mode_t mode) {
    fs::create_directories(data);
    testsupport::MakeSampleDatabase(db);
    testsupport::RawConnection(db).Exec("UPDATE tbl_Korisnici SET Ime = 'Đurđa' WHERE UserID = 1");
    committedUsers = testsupport::ReadUsers(db);
    ASSERT_NE(committedUsers, sampleUsers);
    ::chmod(db.c_str(), mode);
    const std::string committed = testsupport::ReadFile(db);
    ASSERT_EQ(apptest::SendAndKillWhileCommitting(db), "");
    ASSERT_GT(fs::file_size(journal), 0u) << "the send left no journal";
    ASSERT_NE(testsupport::ReadFile(db), committed) << "none of the send reached the file";
  }

  Outcome Reset(const std::optional<passwd>& asUser = std::nullopt) { return Run({"--reset-data"}, asUser); }

  Outcome Run(const QStringList& arguments, const std::optional<passwd>& asUser) {
    QProcess process;
    Start(process, arguments, asUser);
    EXPECT_TRUE(process.waitForFinished(60000)) << "the program did not end";
    Outcome outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    outcome.out = process.readAllStandardOutput().toStdString();
    outcome.err = process.readAllStandardError().toStdString();
    return outcome;
  }

  void Start(QProcess& process, const QStringList& arguments, const std::optional<passwd>& asUser) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString((temp / "home").string()));
    environment.insert("XDG_DATA_HOME", QString::fromStdString((temp / "data-home").string()));
    process.setProcessEnvironment(environment);
    if (asUser) {
      const uid_t uid = asUser->pw_uid;
      const gid_t gid = asUser->pw_gid;
      process.setChildProcessModifier([uid, gid] {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) _exit(126);
      });
    }
    process.start(QString::fromStdString(program.string()), arguments);
  }

  std::string CannotBeWritten() const { return "tralmona: The file " + db.string() + " cannot be written: "; }
};

enum class Hindrance { ReadOnlyFolder, ReadOnlyFiles, UnreadableFile, ImmutableFile, AnotherWriter };

struct RefusalCase {
  const char* name;
  Hindrance hindrance;
  const char* reason;  // in the message
};

// The file may not be replaced or written: the reset says why and changes
// nothing, not even the journal that holds the killed send's rollback.
TEST_F(ResetData, ThatCannotFinishLeavesTheFileAndItsJournalAsTheyWere) {
  const RefusalCase cases[] = {
      {"ReadOnlyFolder", Hindrance::ReadOnlyFolder, "Permission denied."},
      {"ReadOnlyFileAndJournal", Hindrance::ReadOnlyFiles, "attempt to write a readonly database."},
      {"UnreadableFile", Hindrance::UnreadableFile, "Permission denied."},
      {"ImmutableFile", Hindrance::ImmutableFile, "attempt to write a readonly database."},
      // Another program in the middle of a write; opening the file, it rolled the journal back.
      {"AnotherProgramWriting", Hindrance::AnotherWriter, "database is locked."},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    DatabaseWithAHotJournal(0664);
    std::optional<passwd> asUser;
    std::optional<testsupport::RawConnection> writer;
    if (c.hindrance == Hindrance::AnotherWriter) {
      writer.emplace(db);
      writer->Exec("SELECT count(*) FROM tbl_Korisnici");
    } else if (c.hindrance == Hindrance::ImmutableFile) {
      if (const int error = MakeImmutable(db, true)) {
        std::cout << "Case skipped: " << c.name << ": no file can be made immutable here (" << std::strerror(error)
                  << ")\n";
        continue;
      }
    } else {
      if (geteuid() == 0) {  // root writes whatever the modes say
        asUser = Nobody();
        if (!asUser) {
          std::cout << "Case skipped: " << c.name << ": run as root, and there is no user \"nobody\" to run as\n";
          continue;
        }
      }
      if (c.hindrance == Hindrance::ReadOnlyFolder) ::chmod(data.c_str(), 0555);
      if (c.hindrance == Hindrance::ReadOnlyFiles) {
        for (const fs::path& f : {db, journal}) ::chmod(f.c_str(), 0444);
        ::chmod(data.c_str(), 0777);
      }
      if (c.hindrance == Hindrance::UnreadableFile) {
        ::chmod(db.c_str(), 0);
        ::chmod(data.c_str(), 0777);
      }
    }
    const auto before = testsupport::Snapshot(data);
    // Begun only now: closing any file of its database, as the snapshot does,
    // would let go of the process's locks on it.
    if (writer) writer->Exec("BEGIN IMMEDIATE");

    const Outcome refused = Reset(asUser);
    writer.reset();
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind(CannotBeWritten(), 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find(c.reason), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("Nothing was changed.\n"), std::string::npos) << refused.err;
    EXPECT_EQ(testsupport::Snapshot(data), before) << "the file, its journal or their modes changed";

    if (c.hindrance == Hindrance::ImmutableFile) MakeImmutable(db, false);
    for (const fs::path& f : {db, journal}) ::chmod(f.c_str(), 0664);
    ::chmod(data.c_str(), 0755);
    // The journal still rolls the send back: the learner's saved change, none of the send.
    EXPECT_EQ(testsupport::ReadUsers(db), committedUsers);
    EXPECT_FALSE(fs::exists(journal));
    const Outcome reset = Reset();
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(testsupport::ReadUsers(db), sampleUsers);
  }
}

enum class Before { DatabaseWithAHotJournal, DatabaseWithAWal, NoDatabase, NoFile };

struct KeepingCase {
  const char* name;
  Before before;
  mode_t mode;
  bool anotherUsersFile;  // given to "nobody" first, which needs root
  mode_t modeAfter;
};

// What the reset leaves: the sample, alone in its folder, with the file's
// own mode and owner; a file made for the first time is the resetting
// user's, 0600.
TEST_F(ResetData, PutsTheSampleInPlaceWithTheFilesModeAndOwner) {
  const KeepingCase cases[] = {
      {"ADatabaseWithAHotJournal", Before::DatabaseWithAHotJournal, 0664, false, 0664},
      {"AnotherUsersDatabase", Before::DatabaseWithAHotJournal, 0664, true, 0664},
      {"ADatabaseWhoseLastSendIsInItsWal", Before::DatabaseWithAWal, 0660, false, 0660},
      {"AFileThatIsNoDatabase", Before::NoDatabase, 0640, false, 0640},
      {"AnotherUsersFileThatIsNoDatabase", Before::NoDatabase, 0660, true, 0660},
      {"NoFileYet", Before::NoFile, 0, false, 0600},
  };
  for (const KeepingCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(data);
    if (c.anotherUsersFile && geteuid() != 0) {
      std::cout << "Case skipped: " << c.name << ": only root may give a file to another user\n";
      continue;
    }
    if (c.before == Before::DatabaseWithAHotJournal) DatabaseWithAHotJournal(c.mode);
    if (c.before == Before::DatabaseWithAWal) {
      fs::create_directories(data);
      testsupport::MakeSampleDatabase(db);
      ::chmod(db.c_str(), c.mode);
      ASSERT_EQ(apptest::CommitInWalAndDie(db), "");
      ASSERT_GT(fs::file_size(db.string() + "-wal"), 0u) << "the send left no WAL";
    }
    if (c.before == Before::NoDatabase) {
      testsupport::WriteFile(db, "changed by the learner, and no database");
      for (const char* suffix : {"-journal", "-wal", "-shm"}) testsupport::WriteFile(db.string() + suffix, "old");
      ::chmod(db.c_str(), c.mode);
    }
    if (c.before == Before::NoFile) fs::create_directories(data);
    if (c.anotherUsersFile) {
      const std::optional<passwd> nobody = Nobody();
      ASSERT_TRUE(nobody);
      ASSERT_EQ(::chown(db.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const struct stat old = StatOf(db);

    const Outcome reset = Reset();
    EXPECT_EQ(reset.status, 0) << reset.err;
    EXPECT_EQ(reset.out, "tralmona: " + db.string() + " is back as it was shipped.\n");
    EXPECT_EQ(testsupport::ReadUsers(db), sampleUsers);
    EXPECT_EQ(testsupport::RawConnection(db).Rows("PRAGMA integrity_check"), std::vector<testsupport::Cells>{{"ok"}});
    const struct stat now = StatOf(db);
    EXPECT_EQ(now.st_mode & 07777, c.modeAfter);
    EXPECT_EQ(now.st_uid, c.before == Before::NoFile ? geteuid() : old.st_uid);
    EXPECT_EQ(now.st_gid, c.before == Before::NoFile ? getegid() : old.st_gid);
    EXPECT_EQ(std::distance(fs::directory_iterator(data), {}), 1) << "only the database is left in its folder";
  }
}

// A running Tralmona holds its lock on the database's folder, so removing
// files beside the database (a lock file an older Tralmona kept there) lets
// no reset through; once it has ended, the reset goes ahead.
TEST_F(ResetData, IsRefusedWhileATralmonaRunsWhateverIsRemovedBesideTheDatabase) {
  DatabaseWithAHotJournal(0664);
  testsupport::RawConnection(db).Exec("SELECT count(*) FROM tbl_Korisnici");  // the journal rolled back
  committedUsers = testsupport::ReadUsers(db);
  testsupport::WriteFile(db.string() + ".tralmona-lock", "");
  QProcess running;
  Start(running, {}, std::nullopt);
  ASSERT_TRUE(running.waitForStarted(60000));
  // Waits, a few milliseconds at a time, until the program holds its lock.
  for (int tries = 0;; ++tries) {
    std::error_code why;
    if (!platform::FileLock::Take(data, platform::FileLock::Kind::Exclusive, why) &&
        why == std::errc::resource_unavailable_try_again)
      break;
    ASSERT_EQ(running.state(), QProcess::Running) << running.readAllStandardError().toStdString();
    ASSERT_LT(tries, 6000) << "the program took no lock";
    QThread::msleep(10);
  }
  const std::function<void()> removals[] = {
      [] {},
      [&] {
        for (const auto& entry : fs::directory_iterator(data))
          if (entry.path() != db) fs::remove(entry.path());
      },
  };
  for (const auto& remove : removals) {
    remove();
    const auto before = testsupport::Snapshot(data);
    const Outcome refused = Reset();
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tralmona: " + db.string() +
                               " is open in another Tralmona; close that Tralmona first. Nothing was changed.\n");
    EXPECT_EQ(testsupport::Snapshot(data), before);
  }
  EXPECT_EQ(testsupport::ReadUsers(db), committedUsers);
  running.kill();
  ASSERT_TRUE(running.waitForFinished(60000));
  const Outcome reset = Reset();
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(testsupport::ReadUsers(db), sampleUsers);
}

}  // namespace
