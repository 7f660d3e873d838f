#pragma once

#include "ui/Form.h"

namespace chapters {

// Chapter window, until its controls are built: an empty form of its size.
class frmChapter34 : public ui::Form {
 public:
  static frmChapter34& Instance();

 protected:
  void CreateControls() override {}
  void DestroyControls() override {}

 private:
  frmChapter34();
};

}  // namespace chapters
