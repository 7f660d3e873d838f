#pragma once

#include <cstdint>
#include <memory>

#include "chapters/RecordView.h"
#include "common/ConflictHost.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/CommandButton.h"
#include "ui/Form.h"

namespace chapters {

struct frmChapter36Controls {
  explicit frmChapter36Controls(ui::Form& form);
  RecordViewControls view;  // lblLabel, txtField, Line1, lblStatus, cmdNavigation
  ui::CommandButton* cmdUpdate;
};

// Chapter 3.6: the users table read into a client-side recordset that is
// then detached from its connection. Edits wait in the recordset with no
// connection open; "Vrati podatke u bazu" connects again and sends them all
// in one batch. Closing the window sends nothing.
class frmChapter36 : public ui::FormOf<frmChapter36Controls>, public common::ConflictHost {
 public:
  static frmChapter36& Instance();

  QWidget* HostWindow() const override { return Window(); }
  data::Recordset* HeldRecordset() const override { return m_adoRS.get(); }
  void ShowCurrentRowAgain() override;

  void cmdNavigation_Click(std::int16_t Index);
  void cmdUpdate_Click();

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  frmChapter36();

  void OpenDisconnected();
  bool WriteBackFields(bool bSendToDatabase);
  void AttachNewConnection();
  void CopyBoxesIntoRow();
  void ShowRecord();

  std::shared_ptr<data::Connection> m_adoConn;  // only while loading, and from the first send on
  std::shared_ptr<data::Recordset> m_adoRS;
};

}  // namespace chapters
