#include "chapters/frmChapter35.h"

#include <array>
#include <string>

#include "chapters/ControlPatterns.h"
#include "common/DataSource.h"
#include "common/OpenAndClose.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/values/Value.h"
#include "ui/TabOrder.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

// Which action buttons show in each look, and whether one can move.
constexpr const char* kBrowsingActions = "110101";
constexpr const char* kEditingActions = "001010";
constexpr const char* kNavigationOn = "1111";
constexpr const char* kNavigationOff = "0000";

struct ActionButtonDesign {
  const char* caption;
  int left;
};

// In index order; Save shares Add's place and Cancel Edit's.
constexpr std::array<ActionButtonDesign, 6> kActionButtons = {{
    {"Add", 120},
    {"Edit", 1020},
    {"Save", 120},
    {"Delete", 1920},
    {"Cancel", 1020},
    {"Refresh", 2820},
}};
constexpr int kActionTop = 3840, kActionWidth = 795, kActionHeight = 435;

ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4380;
  return d;
}

ui::CommandButton* MakeActionButton(QWidget* client, const ActionButtonDesign& design) {
  auto* button = ui::Place(new ui::CommandButton(client), design.left, kActionTop, kActionWidth, kActionHeight);
  button->SetCaption(design.caption);
  return button;
}

// Empties every box, the UserID box included.
void ClearFields(ui::ControlArray<ui::TextBox>& fields) {
  for (const auto& [index, box] : fields) box->SetText(QString());
}

// What Save writes for a box: an empty box is Null, any other text goes as
// text and the data layer turns it into the column's type.
data::Value ValueToWrite(const QString& text) {
  return text.isEmpty() ? data::Value::Null() : data::Value::Text(text.toStdString());
}

}  // namespace

frmChapter35Controls::frmChapter35Controls(ui::Form& form) : view(*form.Client(), Chapter35Layout()) {
  for (int index = 0; index < static_cast<int>(kActionButtons.size()); ++index)
    cmdAction.Add(index, MakeActionButton(form.Client(), kActionButtons[index]));
  // Until the first pattern hides one of each pair, Add and Edit cover Save
  // and Cancel, which stay visible underneath and reachable with Tab.
  cmdAction(frmChapter35::kAdd).raise();
  cmdAction(frmChapter35::kEdit).raise();
  // The database numbers the users itself; nobody types into that box.
  view.txtField(0).SetEnabled(false);
  ui::SetTabOrder({&view.cmdNavigation(view.cmdNavigation.UBound()), &cmdAction(frmChapter35::kAdd),
                   &cmdAction(frmChapter35::kEdit), &cmdAction(frmChapter35::kSave),
                   &cmdAction(frmChapter35::kDelete), &cmdAction(frmChapter35::kCancel),
                   &cmdAction(frmChapter35::kRefresh)});
}

namespace {

std::unique_ptr<frmChapter35>& TheWindowObject() {
  static std::unique_ptr<frmChapter35> form;
  return form;
}

}  // namespace

frmChapter35& frmChapter35::Instance() {
  auto& form = TheWindowObject();
  if (!form) form.reset(new frmChapter35);
  return *form;
}

void frmChapter35::DiscardInstance() { TheWindowObject().reset(); }

frmChapter35::frmChapter35() : FormOf(Design()) {}

void frmChapter35::Form_Load() {
  auto& c = Ctl();
  c.cmdAction.OnClick([this](std::int16_t index) { cmdAction_Click(index); });
  c.view.cmdNavigation.OnClick([this](std::int16_t index) { cmdNavigation_Click(index); });
  OpenRecordset();
}

// Sends nothing and never refuses: a pending Add or Edit is dropped.
void frmChapter35::Form_Unload(bool&) {
  common::CloseAndRelease(m_adoRS, m_adoConn);
  RowsMayHaveChanged();
}

void frmChapter35::cmdAction_Click(std::int16_t Index) {
  common::Trap(
      [&] {
        switch (Index) {
          case kAdd: AddRow(); break;
          case kEdit: EditRow(); break;
          case kSave: SaveRow(); break;
          case kDelete: DeleteRow(); break;
          case kCancel: CancelChange(); break;
          case kRefresh: RefreshRows(); break;
          default: break;
        }
        // Delete, Cancel and Refresh leave a row to show afresh; Add and Edit
        // leave the boxes to be typed into and Save keeps what was typed. The
        // three that show are the ones numbered after Save, so the test below
        // holds only while the buttons keep this order in cmdAction.
        if (Index > kSave) ShowRecord();
      },
      AdoErrors());
  // Save and Delete send; Refresh reads rows that have never been sent.
  if (Index == kSave || Index == kDelete || Index == kRefresh) RowsMayHaveChanged();
}

// As the navigation buttons show a row: under their trap, with no provider errors.
void frmChapter35::ShowCurrentRowAgain() {
  common::Trap([this] { ShowRecord(); });
}

void frmChapter35::cmdNavigation_Click(std::int16_t Index) {
  NavigationClick(Ctl().view, m_adoRS, Index, ViewHooks());
}

void frmChapter35::OpenRecordset() {
  common::Trap([this] {
    common::OpenClientRecordset(m_adoConn, m_adoRS, "tbl_Korisnici");
    if (!(m_adoRS->Eof() && m_adoRS->Bof())) ShowRecord();
    m_iEditMode = kBrowsing;
  });
}

// Whenever this window shows a row, the boxes are locked again.
RecordViewHooks frmChapter35::ViewHooks() {
  RecordViewHooks hooks;
  hooks.beforeStatusLine = [this] { LockFields(Ctl().view.txtField, true); };
  return hooks;
}

void frmChapter35::ShowRecord() { chapters::ShowRecord(Ctl().view, m_adoRS, ViewHooks()); }

// Copies every box but UserID's into the current row. Reports a refused
// value itself and returns false; what was copied before it stays copied.
bool frmChapter35::SaveFields() {
  return common::Trap(
      [this] {
        if (!m_adoRS) return;
        for (const auto& [index, box] : Ctl().view.txtField) {
          const std::string column = box->Tag().toStdString();
          if (column == "UserID") continue;
          m_adoRS->Fields(column).SetValue(ValueToWrite(box->Text()));
        }
      },
      AdoErrors());
}

void frmChapter35::AddRow() {
  auto& c = Ctl();
  ClearFields(c.view.txtField);
  LockFields(c.view.txtField, false);
  auto& rs = data::Deref(m_adoRS);
  const bool bof = rs.Bof();
  const bool eof = rs.Eof();
  if (!(bof && eof)) m_vBookmark = rs.GetBookmark();
  rs.AddNew();
  m_iEditMode = kAdding;
  ShowEditingLook();
}

// Touches no data: the row changes only when Save copies the boxes into it.
void frmChapter35::EditRow() {
  LockFields(Ctl().view.txtField, false);
  m_iEditMode = kEditing;
  ShowEditingLook();
}

// A box whose text its column refuses stops Save before anything is sent:
// the window stays as it is, with the typed text, to be corrected or cancelled.
void frmChapter35::SaveRow() {
  if (!SaveFields()) return;
  auto& rs = data::Deref(m_adoRS);
  rs.UpdateBatch(data::adAffectAll);
  if (m_iEditMode == kAdding) {
    // The row just sent is the last one and holds the number the database gave it.
    rs.MoveLast();
    Ctl().view.txtField(0).SetText(QString::fromStdString(data::ToText(rs.Fields("UserID").GetValue())));
  }
  m_iEditMode = kBrowsing;
  ShowBrowsingLook();
}

// Deletes without asking and sends the deletion at once. When no row is left
// there is no last row to go back to, and the window looks as it does when
// it opens on an empty table.
void frmChapter35::DeleteRow() {
  auto& rs = data::Deref(m_adoRS);
  rs.Delete(data::adAffectCurrent);
  rs.MoveNext();
  if (rs.Eof() && !rs.Bof()) rs.MoveLast();
  rs.UpdateBatch(data::adAffectAll);
  if (rs.Bof() && rs.Eof()) ShowNoRows();
}

// Goes back to the row saved by the latest Add, or to the first row; an Edit
// saves no row of its own. With no row left there is nowhere to go, and the
// change is dropped all the same.
void frmChapter35::CancelChange() {
  LockFields(Ctl().view.txtField, true);
  auto& rs = data::Deref(m_adoRS);
  rs.CancelUpdate();
  if (!ReturnToKeptRow(rs) && !(rs.Bof() && rs.Eof())) rs.MoveFirst();
  m_iEditMode = kBrowsing;
  ShowBrowsingLook();
}

// A bookmark kept from rows read before a Refresh or in an earlier opening,
// or one whose row has since been deleted, names no row of these rows: it
// counts as no bookmark at all.
bool frmChapter35::ReturnToKeptRow(data::Recordset& rs) {
  if (!m_vBookmark || m_vBookmark->Position() <= 0) return false;
  try {
    rs.SetBookmark(*m_vBookmark);
    return true;
  } catch (const data::RuntimeError& e) {
    if (e.Number() != data::ErrorNumber::WrongArguments) throw;
    return false;
  }
}

void frmChapter35::ShowNoRows() {
  auto& view = Ctl().view;
  ClearFields(view.txtField);
  LockFields(view.txtField, true);
  view.lblStatus->SetCaption(QString());
}

void frmChapter35::RefreshRows() { data::Deref(m_adoRS).Requery(data::adOptionUnspecified); }

void frmChapter35::ShowBrowsingLook() {
  SetControlsVisible(Ctl().cmdAction, kBrowsingActions);
  SetControlsEnabled(Ctl().view.cmdNavigation, kNavigationOn);
}

void frmChapter35::ShowEditingLook() {
  SetControlsVisible(Ctl().cmdAction, kEditingActions);
  SetControlsEnabled(Ctl().view.cmdNavigation, kNavigationOff);
}

// The provider's errors listed after the standard error box.
common::AdoErrorsSource frmChapter35::AdoErrors() {
  return [this]() -> const data::Errors* { return m_adoConn ? &m_adoConn->Errors() : nullptr; };
}

}  // namespace chapters
