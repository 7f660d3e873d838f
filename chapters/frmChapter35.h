#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "chapters/RecordView.h"
#include "common/ConflictHost.h"
#include "common/ErrorReporting.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Form.h"

namespace chapters {

struct frmChapter35Controls {
  explicit frmChapter35Controls(ui::Form& form);
  RecordViewControls view;  // lblLabel, txtField, Line1, lblStatus, cmdNavigation
  // Add, Edit, Save, Delete, Cancel, Refresh. Save and Cancel stand on the
  // places of Add and Edit, beneath them until the first pattern is applied.
  ui::ControlArray<ui::CommandButton> cmdAction;
};

// Chapter 3.5: the users table in an editable recordset that stays connected
// while the window is open. Add, Edit, Save, Delete, Cancel and Refresh change
// it; every Save and Delete is sent to the database at once. Which action
// buttons are visible shows the mode: browsing, editing or adding.
class frmChapter35 : public ui::FormOf<frmChapter35Controls>, public common::ConflictHost {
 public:
  // The elements of cmdAction. cmdAction_Click relies on this order: the
  // actions after kSave are the ones that show the row they leave current.
  enum Action : std::int16_t { kAdd = 0, kEdit = 1, kSave = 2, kDelete = 3, kCancel = 4, kRefresh = 5 };
  // The values of the mode.
  enum EditMode : std::int32_t { kBrowsing = 0, kEditing = 1, kAdding = 2 };

  static frmChapter35& Instance();
  // Drops the window object, so that the next Instance() is a new one whose
  // members all start afresh, as in a new run of the program. For tests,
  // between one case and the next; the window must be unloaded.
  static void DiscardInstance();

  void cmdAction_Click(std::int16_t Index);
  void cmdNavigation_Click(std::int16_t Index);

  // The mode the window is in, for anyone who must tell the states apart.
  std::int32_t CurrentEditMode() const noexcept { return m_iEditMode; }

  QWidget* HostWindow() const override { return Window(); }
  data::Recordset* HeldRecordset() const override { return m_adoRS.get(); }
  void ShowCurrentRowAgain() override;

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  frmChapter35();

  void OpenRecordset();
  void ShowRecord();
  RecordViewHooks ViewHooks();
  bool SaveFields();

  // The step lists of the action buttons.
  void AddRow();
  void EditRow();
  void SaveRow();
  void DeleteRow();
  void CancelChange();
  void RefreshRows();

  bool ReturnToKeptRow(data::Recordset& rs);
  void ShowNoRows();

  void ShowBrowsingLook();
  void ShowEditingLook();
  common::AdoErrorsSource AdoErrors();

  std::shared_ptr<data::Connection> m_adoConn;  // from Load until unload
  std::shared_ptr<data::Recordset> m_adoRS;
  // Both outlive each closing of the window: the mode is reset when the
  // recordset is opened again, the bookmark never.
  std::int32_t m_iEditMode = kBrowsing;
  std::optional<data::Bookmark> m_vBookmark;  // the row current when Add was pressed
};

}  // namespace chapters
