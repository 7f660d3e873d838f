#include "app/ErrorReporting.h"
#include "app/basMain.h"
#include "app/frmMain.h"
#include "data/RuntimeError.h"
#include "platform/AppInfo.h"

namespace app {

namespace {

constexpr std::int32_t kPathNotFound = 76;

}  // namespace

bool Main() { return Main(platform::ProgramFolder); }

// Another folder would hold another Data/db1.mdb, which chapters 3.5 and 3.6
// would change: without the program's own folder the program does not start.
bool Main(const ProgramFolderLookup& programFolder) {
  const std::optional<std::string> folder = programFolder();
  if (!folder) {
    ShowErrorBox(data::RuntimeError(kPathNotFound,
                                    "The program's own folder could not be determined, so its database "
                                    "(Data/db1.mdb in that folder) cannot be found. The program ends."));
    return false;
  }
  g_sConnString = ConnectionStringFor(DatabasePath(*folder));
  frmMain::Instance().Show(ui::ShowMode::Modeless);
  return true;
}

}  // namespace app
