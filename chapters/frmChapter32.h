#pragma once

#include <cstdint>
#include <string>

#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Form.h"
#include "ui/Frame.h"
#include "ui/MultiLineTextBox.h"
#include "ui/OptionButton.h"

namespace chapters {

struct frmChapter32Controls {
  explicit frmChapter32Controls(ui::Form& form);
  ui::Frame* fraTable;
  ui::ControlArray<ui::OptionButton> optTable;
  ui::CommandButton* cmdAction;
  ui::MultiLineTextBox* txtData;
};

// Chapter 3.2: open a connection, read every row of the chosen table or
// saved query into the text box, one field per line, and close everything
// again. No database object outlives one click of the action button.
class frmChapter32 : public ui::FormOf<frmChapter32Controls> {
 public:
  static frmChapter32& Instance();

  void optTable_Click(std::int16_t index);
  void cmdAction_Click();

  const std::string& TableName() const noexcept { return m_sTableName; }

 protected:
  void Form_Load() override;

 private:
  frmChapter32();

  std::string m_sTableName;
};

}  // namespace chapters
