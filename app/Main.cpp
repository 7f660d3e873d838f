#include "app/basMain.h"
#include "app/frmMain.h"
#include "platform/AppInfo.h"

namespace app {

void Main() {
  g_sConnString = ConnectionStringFor(DatabasePath(platform::ProgramFolder()));
  frmMain::Instance().Show(ui::ShowMode::Modeless);
}

}  // namespace app
