#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/recordset/Recordset.h"
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Label.h"
#include "ui/Line.h"
#include "ui/TextBox.h"

namespace chapters {

// Where the record view's controls stand in one record window, in twips.
// The three windows place them a few twips apart from one another.
struct RecordViewLayout {
  int labelLeft = 105;
  int boxLeft = 1305;
  int lineFromX = 83;
  int lineToX = 3623;
  int statusLeft = 2520;
  int firstNavigationLeft = 120;  // the four buttons stand 480 twips apart
};
RecordViewLayout Chapter34Layout();
RecordViewLayout Chapter35Layout();
RecordViewLayout Chapter36Layout();

// The controls every record window shows: seven labelled boxes bound by Tag
// to the users' columns, the line, the status label and the four navigation
// buttons. Built with the window's other controls when it loads.
struct RecordViewControls {
  RecordViewControls(QWidget& client, const RecordViewLayout& layout);
  ui::ControlArray<ui::Label> lblLabel;
  ui::ControlArray<ui::TextBox> txtField;
  ui::Line* Line1 = nullptr;
  ui::Label* lblStatus = nullptr;
  ui::ControlArray<ui::CommandButton> cmdNavigation;

  // The focusable controls in tab order: the boxes down the rows, then the
  // navigation buttons. A window appends its own controls after these.
  std::vector<QWidget*> TabOrder() const;
};

// The points at which a window adds its own step to the record view.
struct RecordViewHooks {
  std::function<void()> beforeStatusLine;  // in ShowRecord, after the boxes are filled
  std::function<void()> beforeMove;        // in navigation, once a recordset exists
  std::function<void()> afterShowRecord;   // in navigation, after ShowRecord
};

// Copies the current row into the boxes and the status line. No trap of its
// own: an error goes to the caller's.
void ShowRecord(RecordViewControls& view, const std::shared_ptr<data::Recordset>& rs,
                const RecordViewHooks& hooks = {});

// The elements of cmdNavigation, left to right.
enum Navigation : std::int16_t { kFirst = 0, kPrevious = 1, kNext = 2, kLast = 3 };

// The navigation buttons' Click: moves, beeps at the ends, shows the row.
// Traps its errors in the standard error box.
void NavigationClick(RecordViewControls& view, const std::shared_ptr<data::Recordset>& rs, std::int16_t index,
                     const RecordViewHooks& hooks = {});

// Sets Locked of every box of the array, in index order.
void LockFields(ui::ControlArray<ui::TextBox>& fields, bool locked);

}  // namespace chapters
