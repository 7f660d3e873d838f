#include "app/Main.h"

#include <QCoreApplication>

#include "app/ActiveWindowName.h"
#include "app/TraceFileOption.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "data/RuntimeError.h"
#include "platform/AppInfo.h"
#include "platform/RuntimeErrorNumbers.h"

namespace app {

bool Main() { return Main(platform::ProgramFolder); }

// Another folder would hold another Data/db1.mdb, which chapters 3.5 and 3.6
// would change: without the program's own folder the program does not start.
bool Main(const ProgramFolderLookup& programFolder) {
  const std::optional<std::string> folder = programFolder();
  if (!folder) {
    common::ShowErrorBox(data::RuntimeError(platform::ErrorNumber::PathNotFound,
                                            "The program's own folder could not be determined, so its database "
                                            "(Data/db1.mdb in that folder) cannot be found. The program ends."));
    return false;
  }
  NameWindowsForTrace();
  if (!StartTraceFile(QCoreApplication::arguments())) return false;
  common::g_sConnString = common::ConnectionStringFor(common::DatabasePath(*folder));
  frmMain::Instance().Show(ui::ShowMode::Modeless);
  return true;
}

}  // namespace app
