#include "app/Main.h"

#include "app/frmMain.h"
#include "common/DataSource.h"
#include "platform/AppInfo.h"

namespace app {

void Main() {
  common::g_sConnString = common::ConnectionStringFor(common::DatabasePath(platform::ProgramFolder()));
  frmMain::Instance().Show(ui::ShowMode::Modeless);
}

}  // namespace app
