#include "chapters/frmChapter36.h"

#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "common/OpenAndClose.h"
#include "data/errors/RuntimeError.h"
#include "data/values/Value.h"
#include "ui/TabOrder.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4350;
  return d;
}

ui::CommandButton* MakeUpdateButton(QWidget* client) {
  auto* button = ui::Place(new ui::CommandButton(client), 120, 3840, 3495, 435);
  button->SetCaption("Vrati podatke u bazu");
  button->setEnabled(false);  // until the rows have been read
  return button;
}

}  // namespace

frmChapter36Controls::frmChapter36Controls(ui::Form& form)
    : view(*form.Client(), Chapter36Layout()), cmdUpdate(MakeUpdateButton(form.Client())) {
  ui::SetTabOrder({&view.cmdNavigation(kLast), cmdUpdate});
}

frmChapter36& frmChapter36::Instance() {
  static frmChapter36 form;
  return form;
}

frmChapter36::frmChapter36() : FormOf(Design()) {}

void frmChapter36::Form_Load() {
  auto& c = Ctl();
  c.view.cmdNavigation.OnClick([this](std::int16_t index) { cmdNavigation_Click(index); });
  c.cmdUpdate->OnClick([this] { cmdUpdate_Click(); });
  OpenDisconnected();
  // Whatever became of the reading, the boxes can be typed into.
  LockFields(c.view.txtField, false);
}

// Nothing is sent here: what was not sent with "Vrati podatke u bazu" is dropped.
void frmChapter36::Form_Unload(bool&) {
  common::CloseAndRelease(m_adoRS, m_adoConn);
  RowsMayHaveChanged();
}

// The boxes go into the row before every move. A box its column refuses keeps
// the learner on this row, every box still showing what was typed.
void frmChapter36::cmdNavigation_Click(std::int16_t Index) {
  if (m_adoRS && !WriteBackFields(false)) return;
  NavigationClick(Ctl().view, m_adoRS, Index);
}

void frmChapter36::cmdUpdate_Click() {
  WriteBackFields(true);
  RowsMayHaveChanged();
}

// As the navigation buttons show a row: under their trap, with no provider errors.
void frmChapter36::ShowCurrentRowAgain() {
  common::Trap([this] { ShowRecord(); });
}

void frmChapter36::ShowRecord() { chapters::ShowRecord(Ctl().view, m_adoRS); }

// Reads every row, then lets go of the connection: from here on the rows
// and the changes made to them live in the recordset alone.
void frmChapter36::OpenDisconnected() {
  common::Trap([this] {
    common::OpenClientRecordset(m_adoConn, m_adoRS, "tbl_Korisnici");
    if (!(m_adoRS->Eof() && m_adoRS->Bof())) ShowRecord();
    m_adoRS->SetActiveConnection(nullptr);
    m_adoConn->Close();
    m_adoConn = nullptr;
    Ctl().cmdUpdate->setEnabled(true);
  });
}

// Copies the boxes into the current row; with bSendToDatabase, first
// connects the recordset again and afterwards sends every pending change.
// Reports its own failure; returns false after one.
bool frmChapter36::WriteBackFields(bool bSendToDatabase) {
  return common::Trap(
      [&] {
        if (!m_adoRS) return;
        if (bSendToDatabase) AttachNewConnection();
        CopyBoxesIntoRow();
        if (bSendToDatabase) m_adoRS->UpdateBatch(data::adAffectAll);
      },
      // The provider's own errors only while the window holds a connection.
      [this] { return m_adoConn ? &m_adoConn->Errors() : nullptr; });
}

// Each send has a connection of its own; the one an earlier send left is
// replaced, not closed first.
void frmChapter36::AttachNewConnection() {
  common::OpenConnection(m_adoConn);
  m_adoRS->SetActiveConnection(m_adoConn);
}

// Every box but UserID's, each as the text it holds: an empty box is the
// empty string, never Null. Turning the text into the column's type is the
// data layer's work.
void frmChapter36::CopyBoxesIntoRow() {
  for (const auto& [index, box] : Ctl().view.txtField) {
    const std::string column = box->Tag().toStdString();
    if (column == "UserID") continue;
    m_adoRS->Fields(column).SetValue(data::Value::Text(box->Text().toStdString()));
  }
}

}  // namespace chapters
