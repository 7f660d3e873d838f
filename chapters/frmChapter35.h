#pragma once

#include "ui/Form.h"

namespace chapters {

// Chapter window, until its controls are built: an empty form of its size.
class frmChapter35 : public ui::Form {
 public:
  static frmChapter35& Instance();

 protected:
  void CreateControls() override {}
  void DestroyControls() override {}

 private:
  frmChapter35();
};

}  // namespace chapters
