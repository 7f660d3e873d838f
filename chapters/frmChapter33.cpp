#include "chapters/frmChapter33.h"

namespace chapters {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 8130;
  d.clientHeight = 3630;
  return d;
}
}  // namespace

frmChapter33& frmChapter33::Instance() {
  static frmChapter33 form;
  return form;
}

frmChapter33::frmChapter33() : Form(Design()) {}

}  // namespace chapters
