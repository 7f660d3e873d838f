#pragma once

#include "ui/Form.h"

namespace about {

// The About dialog, until its controls are built: an empty dialog of its size.
class frmAbout : public ui::Form {
 public:
  static frmAbout& Instance();

 protected:
  void CreateControls() override {}
  void DestroyControls() override {}

 private:
  frmAbout();
};

}  // namespace about
