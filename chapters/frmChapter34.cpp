#include "chapters/frmChapter34.h"

namespace chapters {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 3720;
  d.clientHeight = 4290;
  return d;
}
}  // namespace

frmChapter34& frmChapter34::Instance() {
  static frmChapter34 form;
  return form;
}

frmChapter34::frmChapter34() : Form(Design()) {}

}  // namespace chapters
