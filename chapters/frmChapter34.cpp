#include "chapters/frmChapter34.h"

#include <QString>

#include "common/DataSource.h"
#include "common/ErrorReporting.h"
#include "common/OpenAndClose.h"
#include "data/errors/RuntimeError.h"
#include "ui/Fonts.h"
#include "ui/Interaction.h"
#include "ui/TabOrder.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4290;
  return d;
}

ui::CommandButton* MakeStartButton(QWidget* client) {
  auto* button = ui::Place(new ui::CommandButton(client), 2460, 3780, 1155, 435);
  button->SetCaption("Start");
  return button;
}

ui::Label* MakeGoToLabel(QWidget* client) {
  auto* label = ui::Place(new ui::Label(client), 120, 3900, 1155, 255);
  label->SetCaption("Go To Record");
  return label;
}

ui::TextBox* MakePositionBox(QWidget* client) {
  auto* box = ui::Place(new ui::TextBox(client), 1200, 3840, 555, 375);
  box->setAlignment(Qt::AlignCenter);
  box->SetLocked(true);
  box->setFont(ui::DesignFont("Arial", 8.25));
  return box;
}

// Flush against the position box's right edge, with its top and height.
ui::UpDown* MakeUpDown(QWidget* client) {
  auto* upDown = ui::Place(new ui::UpDown(client), 1755, 3840, 240, 375);
  upDown->setAccessibleName("Go To Record");
  return upDown;
}

}  // namespace

frmChapter34Controls::frmChapter34Controls(ui::Form& form)
    : view(*form.Client(), Chapter34Layout()),
      cmdStart(MakeStartButton(form.Client())),
      Label1(MakeGoToLabel(form.Client())),
      txtPos(MakePositionBox(form.Client())),
      udPosition(MakeUpDown(form.Client())) {
  Label1->Describe(txtPos);
  ui::SetTabOrder({&view.cmdNavigation(kLast), cmdStart, txtPos, udPosition});
}

frmChapter34& frmChapter34::Instance() {
  static frmChapter34 form;
  return form;
}

frmChapter34::frmChapter34() : FormOf(Design()) {}

// Only wires the handlers: nothing is read until "Start".
void frmChapter34::Form_Load() {
  auto& c = Ctl();
  c.cmdStart->OnClick([this] { cmdStart_Click(); });
  c.view.cmdNavigation.OnClick([this](std::int16_t index) { cmdNavigation_Click(index); });
  c.udPosition->OnChange([this] { udPosition_Change(); });
}

// The recordset before the connection it reads through.
void frmChapter34::Form_Unload(bool&) {
  common::CloseAndRelease(m_adoRS, m_adoConn);
}

void frmChapter34::cmdStart_Click() {
  common::Trap([this] {
    common::OpenClientRecordset(m_adoConn, m_adoRS, "tbl_Korisnici");
    m_bLoading = true;
    ShowFirstRow();
  });
  // Also when an error ended the work: otherwise the up-down would stay
  // dead until the next "Start" that succeeds.
  m_bLoading = false;
}

void frmChapter34::cmdNavigation_Click(std::int16_t Index) {
  RecordViewHooks hooks;
  hooks.afterShowRecord = [this] { ShowPosition(); };
  NavigationClick(Ctl().view, m_adoRS, Index, hooks);
}

void frmChapter34::udPosition_Change() {
  if (m_bLoading) return;
  if (!m_adoRS) {
    ui::Beep();
    return;
  }
  common::Trap([this] {
    m_adoRS->Move(Ctl().udPosition->Value() - 1, data::adBookmarkFirst);
    ShowRecord();
  });
}

// An empty table leaves the range and the display as they were.
void frmChapter34::ShowFirstRow() {
  const bool eof = m_adoRS->Eof();
  const bool bof = m_adoRS->Bof();
  if (eof && bof) return;
  auto& c = Ctl();
  c.udPosition->SetMin(1);
  c.udPosition->SetMax(m_adoRS->RecordCount());
  // From the first rows on, the box shows each number the up-down steps to.
  c.udPosition->SetBuddy(c.txtPos);
  ShowRecord();
  ShowPosition();
}

void frmChapter34::ShowRecord() { chapters::ShowRecord(Ctl().view, m_adoRS); }

// The row number into the position box; the up-down follows it without
// moving the recordset again, so the next step starts from the row shown.
void frmChapter34::ShowPosition() {
  const long position = m_adoRS->AbsolutePosition();
  auto& c = Ctl();
  c.txtPos->SetText(QString::number(position));
  c.udPosition->SetValueQuietly(position);
}

}  // namespace chapters
