#include "about/frmAbout.h"

namespace about {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 5730;
  d.clientHeight = 3555;
  d.border = ui::FormDesign::Border::FixedDialog;
  d.controlBox = false;
  d.showInTaskbar = false;
  return d;
}
}  // namespace

frmAbout& frmAbout::Instance() {
  static frmAbout form;
  return form;
}

frmAbout::frmAbout() : Form(Design()) {}

}  // namespace about
