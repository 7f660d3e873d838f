#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "chapters/DataGrid.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/OptionButton.h"

namespace chapters {

struct frmChapter33Controls {
  explicit frmChapter33Controls(ui::Form& form);
  ui::Frame* fraTable;
  ui::ControlArray<ui::OptionButton> optTable;
  ui::CommandButton* cmdDisplay;
  DataGrid* dgrData;
};

// Chapter 3.3: the chosen table or saved query opened as a client-side
// recordset and handed to a data grid, which shows its rows. The connection
// and the recordset stay open while the grid shows them, until the next
// press of "Prikazi podatke" or the window closes. Nothing is written back.
class frmChapter33 : public ui::FormOf<frmChapter33Controls> {
 public:
  static frmChapter33& Instance();

  void optTable_Click(std::int16_t index);
  void cmdDisplay_Click();

  const std::string& TableName() const noexcept { return m_sTableName; }
  const std::shared_ptr<data::Connection>& Connection() const noexcept { return m_adoConn; }
  const std::shared_ptr<data::Recordset>& Recordset() const noexcept { return m_adoRS; }

 protected:
  void Form_Load() override;
  void Form_Unload(bool& cancel) override;

 private:
  frmChapter33();

  std::string m_sTableName;
  std::shared_ptr<data::Connection> m_adoConn;
  std::shared_ptr<data::Recordset> m_adoRS;
};

}  // namespace chapters
