#include "tests/app/ProgramRun.h"

#include "tests/support/FolderSnapshot.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>

#include "tests/support/UsersFile.h"

namespace apptest {

namespace fs = std::filesystem;

namespace {

// Read before any child starts: getpwnam is not safe to call after fork.
struct OrdinaryUser {
  bool known = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

const OrdinaryUser& Nobody() {
  static const OrdinaryUser user = [] {
    OrdinaryUser u;
    if (const passwd* p = getpwnam("nobody")) u = {true, p->pw_uid, p->pw_gid};
    return u;
  }();
  return user;
}

void OpenToEveryone(const fs::path& top) {
  std::error_code ignored;
  fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                           fs::perms::others_exec,
                  ignored);
}

}  // namespace

std::string WhyNoOrdinaryUser() {
  if (geteuid() != 0) return {};
  if (!Nobody().known) return "the tests run as root and there is no user \"nobody\" to run the program as";
  return {};
}

InstalledProgram::InstalledProgram() {
  const fs::path program = temp_ / "prefix/bin/tralmona";
  fs::create_directories(program.parent_path());
  std::error_code noHardLinks;
  fs::create_hard_link(TRALMONA_PROGRAM, program, noHardLinks);
  if (noHardLinks) fs::copy_file(TRALMONA_PROGRAM, program);
  testsupport::MakeInstalledTree(temp_ / "prefix");
  fs::create_directories(Sample().parent_path());
  testsupport::MakeSampleDatabase(Sample());
  fs::create_directories(UserSettings().parent_path());
  fs::create_directories(MachineSettings().parent_path());
}

ProgramOutcome InstalledProgram::Run(const QStringList& arguments, const std::map<QString, QString>& environment,
                                     bool asOrdinaryUser, long fileSizeLimit) const {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("TRALMONA_QUIT_AFTER_START", "1");
  env.insert("XDG_DATA_HOME", QString::fromStdString((temp_ / "data").string()));
  env.insert("XDG_CONFIG_HOME", QString::fromStdString((temp_ / "user-config").string()));
  env.insert("XDG_CONFIG_DIRS", QString::fromStdString((temp_ / "machine-config").string()));
  env.insert("HOME", QString::fromStdString((temp_ / "home").string()));
  // A private runtime folder, as a desktop session gives one, so that Qt has nothing to say about it.
  const fs::path runtime = temp_ / "runtime";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  for (const auto& [name, value] : environment) env.insert(name, value);
  QProcess process;
  process.setProcessEnvironment(env);
  const bool becomeNobody = asOrdinaryUser && geteuid() == 0;
  if (becomeNobody) {
    EXPECT_EQ(WhyNoOrdinaryUser(), "");
    OpenToEveryone(temp_.Path());
    if (chown(runtime.c_str(), Nobody().uid, Nobody().gid) != 0) ADD_FAILURE() << "cannot give the runtime folder to nobody";
  }
  const OrdinaryUser user = Nobody();
  process.setChildProcessModifier([user, becomeNobody, fileSizeLimit] {
    if (fileSizeLimit > 0) {
      // A write past the limit then fails with EFBIG instead of ending the child.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
    }
    if (becomeNobody && (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) _exit(125);
  });
  process.start(QString::fromStdString((temp_ / "prefix/bin/tralmona").string()), arguments);
  const bool ended = process.waitForFinished(30000);
  EXPECT_TRUE(ended) << "the program did not end";
  if (!ended) {
    process.kill();
    process.waitForFinished();
  }
  ProgramOutcome outcome;
  outcome.status = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  outcome.out = process.readAllStandardOutput().toStdString();
  outcome.err = process.readAllStandardError().toStdString();
  return outcome;
}

}  // namespace apptest
