#include "chapters/frmChapter32.h"

namespace chapters {

namespace {
ui::FormDesign Design() {
  ui::FormDesign d;
  d.clientWidth = 8130;
  d.clientHeight = 3630;
  return d;
}
}  // namespace

frmChapter32& frmChapter32::Instance() {
  static frmChapter32 form;
  return form;
}

frmChapter32::frmChapter32() : Form(Design()) {}

}  // namespace chapters
