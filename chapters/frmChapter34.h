#pragma once

#include <cstdint>
#include <memory>

#include "chapters/RecordView.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/TextBox.h"
#include "ui/UpDown.h"

namespace chapters {

struct frmChapter34Controls {
  explicit frmChapter34Controls(ui::Form& form);
  RecordViewControls view;  // lblLabel, txtField, Line1, lblStatus, cmdNavigation
  ui::CommandButton* cmdStart;
  ui::Label* Label1;
  ui::TextBox* txtPos;  // the row number shown
  ui::UpDown* udPosition;
};

// Chapter 3.4: walking a recordset by hand. "Start" opens the users table;
// the navigation buttons move through it and write the row number into the
// position box, and the up-down beside the box jumps to a row by number.
// The connection and the recordset stay open until the window closes.
class frmChapter34 : public ui::FormOf<frmChapter34Controls> {
 public:
  static frmChapter34& Instance();

  void cmdStart_Click();
  void cmdNavigation_Click(std::int16_t Index);
  void udPosition_Change();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  frmChapter34();

  void ShowFirstRow();
  void ShowRecord();
  void ShowPosition();

  std::shared_ptr<data::Connection> m_adoConn;
  std::shared_ptr<data::Recordset> m_adoRS;
  bool m_bLoading = false;  // while "Start" sets the up-down's range
};

}  // namespace chapters
