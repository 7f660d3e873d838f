#include "chapters/frmChapter36.h"

namespace chapters {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4350;
  return d;
}
}  // namespace

frmChapter36& frmChapter36::Instance() {
  static frmChapter36 form;
  return form;
}

frmChapter36::frmChapter36() : Form(Design()) {}

}  // namespace chapters
