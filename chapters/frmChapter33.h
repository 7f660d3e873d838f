#pragma once

#include "ui/Form.h"

namespace chapters {

// Chapter window, until its controls are built: an empty form of its size.
class frmChapter33 : public ui::Form {
 public:
  static frmChapter33& Instance();

 protected:
  void CreateControls() override {}
  void DestroyControls() override {}

 private:
  frmChapter33();
};

}  // namespace chapters
