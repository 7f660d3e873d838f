#include "app/Main.h"

#include <QCoreApplication>
#include <cstdlib>

#include "app/ActiveWindowName.h"
#include "app/PasswordDialog.h"
#include "app/ServerOptions.h"
#include "app/TraceFileOption.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "common/DatabaseLocation.h"
#include "common/ErrorReporting.h"
#include "data/errors/RuntimeError.h"
#include "platform/AppInfo.h"
#include "platform/FileLock.h"
#include "platform/RuntimeErrorNumbers.h"

namespace app {

namespace {

std::filesystem::path g_databaseFile;

// Held for the whole run, so that `tralmona --reset-data` knows the file is
// in use. Without it (a folder nobody may write to) the program runs as well.
std::optional<platform::FileLock> g_databaseInUse;

}  // namespace

bool Main() {
  return Main(platform::ProgramFolder, [](const char* name) { return static_cast<const char*>(std::getenv(name)); });
}

// Another folder would hold another Data/db1.mdb, which chapters 3.5 and 3.6
// would change: without the program's own folder the program does not start.
bool Main(const ProgramFolderLookup& programFolder, const platform::EnvironmentLookup& environment) {
  // A database on a server needs no file of the program's own.
  if (const std::optional<std::string>& server = ServerConnection()) {
    UsePasswordDialog();
    common::g_sConnString = *server;
    frmMain::Instance().Show(ui::ShowMode::Modeless);
    return true;
  }
  const std::optional<std::string> folder = programFolder();
  if (!folder) {
    common::ShowErrorBox(data::RuntimeError(platform::ErrorNumber::PathNotFound,
                                            "The program's own folder could not be determined, so its database "
                                            "(Data/db1.mdb in that folder) cannot be found. The program ends."));
    return false;
  }
  NameWindowsForTrace();
  if (!StartTraceFile(QCoreApplication::arguments())) return false;
  try {
    const common::DatabasePlace place = common::FindDatabasePlace(*folder, environment);
    common::MakePerUserCopy(place);
    g_databaseFile = place.database;
  } catch (const data::RuntimeError& error) {
    common::ShowErrorBox(error);
    return false;
  }
  g_databaseInUse.reset();
  std::error_code ignored;
  g_databaseInUse =
      platform::FileLock::Take(common::LockFileFor(g_databaseFile), platform::FileLock::Kind::Shared, ignored);
  common::g_sConnString = common::ConnectionStringFor(g_databaseFile.string());
  frmMain::Instance().Show(ui::ShowMode::Modeless);
  return true;
}

const std::filesystem::path& DatabaseFile() { return g_databaseFile; }

}  // namespace app
