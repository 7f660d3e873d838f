#include "chapters/frmChapter33.h"

#include "chapters/TableChoice.h"
#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "common/OpenAndClose.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 8130;
  d.clientHeight = 3630;
  return d;
}

}  // namespace

frmChapter33Controls::frmChapter33Controls(ui::Form& form) {
  QWidget* client = form.Client();
  fraTable = MakeTableChoice(client, 1815, 1500, optTable);
  cmdDisplay = ui::Place(new ui::CommandButton(client), 240, 2940, 1575, 495);
  cmdDisplay->SetCaption("Prikazi podatke");
  dgrData = ui::Place(new DataGrid(client), 2040, 180, 6015, 3255);
  dgrData->setAccessibleName("Rows of the chosen table or query");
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
// The recordset's reading waits from the start until the grid has painted.
void frmChapter33::cmdDisplay_Click() {
  common::Trap([&] {
    common::OpenClientRecordset(m_adoConn, m_adoRS, m_sTableName, common::ReadingAtOpen::Paused);
    Ctl().dgrData->SetDataSource(m_adoRS);
  });
}

// The grid lets go first, then the recordset closes before its connection.
void frmChapter33::Form_Unload(bool&) {
  common::IgnoringErrors({[&] { Ctl().dgrData->SetDataSource(nullptr); }});
  common::CloseAndRelease(m_adoRS, m_adoConn);
}

}  // namespace chapters
