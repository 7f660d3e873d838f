#include "chapters/frmChapter35.h"

namespace chapters {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4380;
  return d;
}
}  // namespace

frmChapter35& frmChapter35::Instance() {
  static frmChapter35 form;
  return form;
}

frmChapter35::frmChapter35() : Form(Design()) {}

}  // namespace chapters
