#include "chapters/frmChapter33.h"

#include "app/ErrorReporting.h"
#include "app/basMain.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

const char* const kTableNames[] = {"tbl_Korisnici", "tbl_Tekstovi", "qry_Korisnici", "qry_Tekstovi"};

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 8130;
  d.clientHeight = 3630;
  return d;
}

}  // namespace

frmChapter33Controls::frmChapter33Controls(ui::Form& form) {
  QWidget* client = form.Client();
  fraTable = ui::Place(new ui::Frame(client), 120, 120, 1815, 1815);
  fraTable->SetCaption("Tabela/Query");
  for (int i = 0; i < 4; ++i) {
    auto* option = optTable.Add(i, ui::Place(new ui::OptionButton(fraTable), 120, 240 + 360 * i, 1500, 375));
    option->SetCaption(kTableNames[i]);
  }
  cmdDisplay = ui::Place(new ui::CommandButton(client), 240, 2940, 1575, 495);
  cmdDisplay->SetCaption("Prikazi podatke");
  dgrData = ui::Place(new DataGrid(client), 2040, 180, 6015, 3255);
}

frmChapter33& frmChapter33::Instance() {
  static frmChapter33 form;
  return form;
}

frmChapter33::frmChapter33() : FormOf(Design()) {}

void frmChapter33::Form_Load() {
  auto& c = Ctl();
  c.optTable.OnClick([this](std::int16_t index) { optTable_Click(index); });
  c.optTable(0).SetValue(true);
  c.cmdDisplay->OnClick([this] { cmdDisplay_Click(); });
}

void frmChapter33::optTable_Click(std::int16_t index) { m_sTableName = Ctl().optTable(index).Caption().toStdString(); }

// The new objects take the places of the old ones, which the window drops
// without closing; the grid moves to the new recordset only once it is open.
void frmChapter33::cmdDisplay_Click() {
  app::Trap([&] {
    m_adoConn = std::make_shared<data::Connection>();
    m_adoConn->Open(app::g_sConnString, "", "", data::adConnectUnspecified);
    const std::string query = app::QueryFor(m_sTableName);
    m_adoRS = std::make_shared<data::Recordset>();
    m_adoRS->SetCursorLocation(data::adUseClient);
    m_adoRS->Open(query, m_adoConn, data::adOpenDynamic, data::adLockBatchOptimistic, data::adCmdUnspecified);
    Ctl().dgrData->SetDataSource(m_adoRS);
  });
}

// The grid lets go first, then the recordset closes before its connection.
void frmChapter33::Form_Unload(bool&) {
  app::IgnoringErrors({
      [&] { Ctl().dgrData->SetDataSource(nullptr); },
      [&] { data::Deref(m_adoRS).Close(); },
      [&] { m_adoRS = nullptr; },
      [&] { data::Deref(m_adoConn).Close(); },
      [&] { m_adoConn = nullptr; },
  });
}

}  // namespace chapters
