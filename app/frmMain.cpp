/*
 * Builds the main window and leads from it to the chapters, the About dialog and the two tool
 * windows. The controls are created first with their places and menus; Form_Load then gives them
 * captions and click handlers. Buttons and chapter menu entries share one index, so both end in
 * cmdMenu_Click, which hides this window while a chapter is open.
 */
#include "app/frmMain.h"

#include <QCoreApplication>

#include "about/frmAbout.h"
#include "app/ConnectedPlace.h"
#include "app/ServerOptions.h"
#include "app/ConsoleToggle.h"
#include "app/TraceWindowToggle.h"
#include "chapters/frmChapter32.h"
#include "chapters/frmChapter33.h"
#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "ui/Twips.h"

namespace app {

namespace {

// Sizes the tables of tops and titles below; ChapterWindow needs a case for each index under it as
// well, or that button does nothing.
constexpr int kChapterCount = 5;

// Where the chapter buttons stand, in twips: one column, one above the other.
constexpr int kButtonLeft = 120, kButtonWidth = 5655, kButtonHeight = 615;
// Steps of 774 or 775 leave about 159 twips between buttons 615 high. The last one ends at 3251 +
// 615 = 3866, inside the client height of 4020 set in Design.
constexpr int kButtonTops[kChapterCount] = {154, 928, 1702, 2476, 3251};

const QString kChapterTitles[kChapterCount] = {
    "3.2. Otvaranje konekcije, preuzimanje podataka, zatvaranje konekcije",
    "3.3. Prikazivanje podataka u DataGrid kontroli",
    "3.4. Prolazak kroz recordset \"rucno\"",
    "3.5. Izmena podataka (UPDATE, DELETE, INSERT)",
    "3.6. Slanje podataka nazad u bazu",
};

// The chapter window that a button index stands for; nullptr for any other.
ui::Form* ChapterWindow(int index) {
  switch (index) {
    case 0: return &chapters::frmChapter32::Instance();
    case 1: return &chapters::frmChapter33::Instance();
    case 2: return &chapters::frmChapter34::Instance();
    case 3: return &chapters::frmChapter35::Instance();
    case 4: return &chapters::frmChapter36::Instance();
    default: return nullptr;
  }
}

ui::FormDesign Design() {
  ui::FormDesign d;
  d.caption = "TRALMONA";
  d.clientWidth = 5910;
  d.clientHeight = 4020;
  d.minButton = true;
  return d;
}

}  // namespace

frmMainControls::frmMainControls(ui::Form& form) {
  QWidget* client = form.Client();
  for (int i = 0; i < kChapterCount; ++i) {
    auto* button = cmdMenu.Add(i, new ui::CommandButton(client));
    ui::Place(button, kButtonLeft, kButtonTops[i], kButtonWidth, kButtonHeight);
  }
  mnuChapters = ui::AddMenu(form.MenuBar(), "&Poglavlje");
  // Only entry 0 is made here, with a stand-by caption; BuildChapterMenu renames it and adds the
  // rest.
  mnuChaChapter.Add(0, new ui::MenuEntry(mnuChapters, "Chapter"));
  mnuView = ui::AddMenu(form.MenuBar(), "&Pogled");
  mnuTrace = new ui::MenuEntry(mnuView, "Šta baza vidi");
  mnuTrace->Action()->setShortcut(Qt::Key_F12);
  mnuConsole = new ui::MenuEntry(mnuView, "Konzola");
  mnuConsole->Action()->setShortcut(Qt::CTRL | Qt::Key_F12);
  mnuHelp = ui::AddMenu(form.MenuBar(), "&Help");
  mnuAbout = new ui::MenuEntry(mnuHelp, "About");
}

// Built on the first call, which must come after the QApplication exists, since it creates
// widgets.
frmMain& frmMain::Instance() {
  static frmMain form;
  return form;
}

frmMain::frmMain() : FormOf(Design()) {}

void frmMain::Form_Load() {
  auto& c = Ctl();
  // Must run before BuildChapterMenu, which copies its captions from the buttons.
  for (int i = 0; i < kChapterCount; ++i) c.cmdMenu(i).SetCaption(kChapterTitles[i]);
  // A learner on a shared server always sees where changes go.
  const std::string& place = ConnectedPlace();
  // The place ConnectedPlace reports comes first; the connection string is taken apart only when
  // that is empty.
  SetCaption(QString("TRALMONA") + QString::fromStdString(place.empty() ? WhereChangesGo(common::g_sConnString) : place));
  BuildChapterMenu();
  c.cmdMenu.OnClick([this](std::int16_t index) { cmdMenu_Click(index); });
  c.mnuChaChapter.OnClick([this](std::int16_t index) { mnuChaChapter_Click(index); });
  c.mnuAbout->OnClick([this] { mnuAbout_Click(); });
  c.mnuTrace->OnClick([this] { mnuTrace_Click(); });
  c.mnuConsole->OnClick([this] { mnuConsole_Click(); });
  // Installed here because InstallWindowKey does nothing while there is no application object.
  InstallTraceWindowKey();
  InstallConsoleKey();
}

// main turns off Qt's quitting on the last closed window, so without this call the event loop
// would go on with no main window.
void frmMain::Form_Unload(bool&) {
  // Every other window is modal and closed by now: closing this one ends the program.
  QCoreApplication::quit();
}

void frmMain::BuildChapterMenu() {
  auto& c = Ctl();
  c.mnuChaChapter(0).SetCaption(c.cmdMenu(0).Caption());
  // Starts one past the lower bound because entry 0 already exists. Each entry gets its button's
  // index, which lets mnuChaChapter_Click pass the index on unchanged.
  for (int i = c.cmdMenu.LBound() + 1; i <= c.cmdMenu.UBound(); ++i)
    c.mnuChaChapter.Add(i, new ui::MenuEntry(c.mnuChapters, c.cmdMenu(i).Caption()));
}

void frmMain::cmdMenu_Click(int index) {
  ui::Form* chapter = ChapterWindow(index);
  // Leaves before Hide, so an unknown index cannot make the main window vanish.
  if (!chapter) return;
  // The chapter window takes its title from the button, so the text is kept in kChapterTitles
  // alone.
  chapter->SetCaption(Ctl().cmdMenu(index).Caption());
  Hide();
  // Modal to this window alone, so the trace window stays usable beside it.
  chapter->Show(ui::ShowMode::Modal, this);
  Show();
}

// Hides and shows around the dialog as cmdMenu_Click does, but names no owner window for it.
void frmMain::mnuAbout_Click() {
  Hide();
  about::frmAbout::Instance().Show(ui::ShowMode::Modal);
  Show();
}

void frmMain::mnuTrace_Click() { ToggleTraceWindow(); }

void frmMain::mnuConsole_Click() { ToggleConsole(); }

}  // namespace app
