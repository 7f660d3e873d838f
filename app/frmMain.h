#pragma once

#include <QMenu>

#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Form.h"
#include "ui/Menu.h"

namespace app {

struct frmMainControls {
  explicit frmMainControls(ui::Form& form);
  ui::ControlArray<ui::CommandButton> cmdMenu;
  QMenu* mnuChapters;
  ui::ControlArray<ui::MenuEntry> mnuChaChapter;
  QMenu* mnuView;
  ui::MenuEntry* mnuTrace;
  ui::MenuEntry* mnuConsole;
  QMenu* mnuHelp;
  ui::MenuEntry* mnuAbout;
};

// The main window: the five chapters as buttons and as the "&Poglavlje"
// menu, the trace window and the console under "&Pogled", and the About dialog under
// "&Help". It touches no data itself.
class frmMain : public ui::FormOf<frmMainControls> {
 public:
  static frmMain& Instance();

  void cmdMenu_Click(int index);
  void mnuChaChapter_Click(int index) { cmdMenu_Click(index); }
  void mnuAbout_Click();
  void mnuTrace_Click();
  void mnuConsole_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  frmMain();
  void BuildChapterMenu();
};

}  // namespace app
