/*
 * Builds the record view shared by the three record windows and moves it through a recordset. The
 * constructor lays out the controls from a RecordViewLayout plus the constants below, and stores
 * each box's column name in its Tag. ShowRecord later uses that Tag to find the field whose value
 * fills the box. NavigationClick runs a whole step in order: hook, move, display, hook. The
 * recordset's own cursor is the only record of the current row, so nothing here has to be kept in
 * step with it.
 */
#include "chapters/RecordView.h"

#include <QString>
#include <array>

#include "chapters/NavigationGlyphs.h"
#include "common/ErrorReporting.h"
#include "data/values/TextForm.h"
#include "ui/Fonts.h"
#include "ui/Interaction.h"
#include "ui/TabOrder.h"
#include "ui/Twips.h"

namespace chapters {

namespace {

// The caption goes to the label, the column to the box's Tag. They are kept apart because they can
// differ, as in "Datum rodjenja" and DatumRodjenja.
struct FieldRow {
  const char* caption;
  const char* column;
};

// The users' columns, one row each, top to bottom.
constexpr std::array<FieldRow, 7> kFieldRows = {{
    {"UserID", "UserID"},
    {"UserName", "Username"},
    {"Password", "Password"},
    {"Ime", "Ime"},
    {"Prezime", "Prezime"},
    {"Datum rodjenja", "DatumRodjenja"},
    {"Telefon", "Telefon"},
}};

constexpr std::array<const char*, 4> kNavigationTips = {"First", "Previous", "Next", "Last"};  // by Navigation

// Places in twips shared by the three windows.
constexpr int kRowPitch = 420;
// Label and box of a row share a centre line: 180 + 255 / 2 and 120 + 375 / 2 both give 307.5. The
// last row, 6, has its box from 2640 to 3015, just above the line at 3180.
constexpr int kLabelTop = 180, kLabelWidth = 1455, kLabelHeight = 255;
constexpr int kBoxTop = 120, kBoxWidth = 2295, kBoxHeight = 375;
constexpr int kLineY = 3180, kLinePixels = 2;
constexpr int kStatusTop = 3420, kStatusWidth = 1095, kStatusHeight = 195;
constexpr int kNavigationTop = 3300, kNavigationSize = 435, kNavigationPitch = 480;

ui::Label* MakeLabel(QWidget& client, const RecordViewLayout& layout, int row) {
  auto* label = ui::Place(new ui::Label(&client), layout.labelLeft, kLabelTop + row * kRowPitch, kLabelWidth,
                          kLabelHeight);
  label->SetCaption(kFieldRows[row].caption);
  return label;
}

ui::TextBox* MakeFieldBox(QWidget& client, const RecordViewLayout& layout, int row) {
  auto* box =
      ui::Place(new ui::TextBox(&client), layout.boxLeft, kBoxTop + row * kRowPitch, kBoxWidth, kBoxHeight);
  box->SetTag(kFieldRows[row].column);
  box->SetLocked(true);
  box->setFont(ui::DesignFont("Arial", 8.25));
  return box;
}

ui::CommandButton* MakeNavigationButton(QWidget& client, const RecordViewLayout& layout, int index) {
  // With the default left of 120, button 3 stands at 120 + 3 * 480 = 1560; a size of 435 leaves 45
  // twips between neighbours.
  auto* button = ui::Place(new ui::CommandButton(&client), layout.firstNavigationLeft + index * kNavigationPitch,
                           kNavigationTop, kNavigationSize, kNavigationSize);
  button->SetPictures(NavigationPicture(index), NavigationDisabledPicture(index), glyphs::kMask);
  button->SetToolTip(kNavigationTips[index]);
  return button;
}

// The text a box shows for a value; Null shows as an empty box.
QString ShownText(const data::Value& value) {
  return value.IsNull() ? QString() : QString::fromStdString(data::ToText(value));
}

// Stepping back from row 1 reaches Bof, beeps and returns to row 1; stepping on from the last row
// mirrors this. The count test keeps an empty recordset from beeping or being moved again. An
// index outside the four moves nothing.
void Move(data::Recordset& rs, std::int16_t index) {
  switch (index) {
    case kFirst:
      rs.MoveFirst();
      break;
    case kPrevious:
      if (!rs.Bof()) rs.MovePrevious();
      // In front of the first row (also when it stood there already): back to it.
      if (rs.Bof() && rs.RecordCount() > 0) {
        ui::Beep();
        rs.MoveFirst();
      }
      break;
    case kNext:
      if (!rs.Eof()) rs.MoveNext();
      if (rs.Eof() && rs.RecordCount() > 0) {
        ui::Beep();
        rs.MoveLast();
      }
      break;
    case kLast:
      rs.MoveLast();
      break;
    default:
      break;
  }
}

// Hooks are optional, and calling an empty std::function would throw.
void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

RecordViewLayout Chapter34Layout() { return RecordViewLayout{}; }

RecordViewLayout Chapter35Layout() {
  RecordViewLayout layout;
  layout.labelLeft = 98;
  layout.boxLeft = 1298;
  layout.statusLeft = 2513;
  layout.firstNavigationLeft = 113;
  return layout;
}

// Both line ends shift by 7 twips, so its length stays 3540. Fields not set here follow the
// struct's defaults.
RecordViewLayout Chapter36Layout() {
  RecordViewLayout layout;
  layout.boxLeft = 1298;
  layout.lineFromX = 90;
  layout.lineToX = 3630;
  layout.firstNavigationLeft = 113;
  return layout;
}

RecordViewControls::RecordViewControls(QWidget& client, const RecordViewLayout& layout) {
  for (int row = 0; row < static_cast<int>(kFieldRows.size()); ++row) {
    ui::Label* label = lblLabel.Add(row, MakeLabel(client, layout, row));
    label->Describe(txtField.Add(row, MakeFieldBox(client, layout, row)));
  }
  Line1 = new ui::Line(&client, layout.lineFromX, kLineY, layout.lineToX, kLineY, Qt::black, kLinePixels);
  lblStatus = ui::Place(new ui::Label(&client), layout.statusLeft, kStatusTop, kStatusWidth, kStatusHeight);
  for (int index = 0; index < static_cast<int>(kNavigationTips.size()); ++index)
    cmdNavigation.Add(index, MakeNavigationButton(client, layout, index));
  // Must come after both loops, since TabOrder reads the filled arrays.
  ui::SetTabOrder(TabOrder());
}

std::vector<QWidget*> RecordViewControls::TabOrder() const {
  std::vector<QWidget*> order;
  for (const auto& [row, box] : txtField) order.push_back(box);
  for (const auto& [index, button] : cmdNavigation) order.push_back(button);
  return order;
}

void ShowRecord(RecordViewControls& view, const std::shared_ptr<data::Recordset>& rs, const RecordViewHooks& hooks) {
  if (!rs) return;
  const bool eof = rs->Eof();
  const bool bof = rs->Bof();
  if (eof && bof) return;  // no rows: the display keeps what it shows
  // An error part way leaves the earlier boxes with the new row and the status line with the old
  // one.
  for (const auto& [row, box] : view.txtField)
    box->SetText(ShownText(rs->Fields(box->Tag().toStdString()).GetValue()));
  // Runs before the position and count are read, so a change the hook makes to either shows in the
  // status line.
  Run(hooks.beforeStatusLine);
  const long position = rs->AbsolutePosition();
  const long count = rs->RecordCount();
  view.lblStatus->SetCaption("Record: " + QString::number(position) + "/" + QString::number(count));
}

void NavigationClick(RecordViewControls& view, const std::shared_ptr<data::Recordset>& rs, std::int16_t index,
                     const RecordViewHooks& hooks) {
  // Without a recordset neither hook runs. An error in the move skips the display and the last
  // hook, so the boxes keep their former texts.
  common::Trap([&] {
    if (!rs) {
      ui::Beep();
      return;
    }
    Run(hooks.beforeMove);
    Move(*rs, index);
    ShowRecord(view, rs, hooks);
    Run(hooks.afterShowRecord);
  });
}

// Boxes start locked, from MakeFieldBox. Unlocking does not stop ShowRecord from overwriting their
// texts.
void LockFields(ui::ControlArray<ui::TextBox>& fields, bool locked) {
  for (const auto& [index, box] : fields) box->SetLocked(locked);
}

}  // namespace chapters
