#pragma once

#include <QLabel>

#include "tracewindow/LaidOutTexts.h"
#include "tracewindow/WordPictures.h"

namespace tracewindow {

// One fact of a recordset's state, beside its name. A state is told after
// every call, and the few texts a fact takes come back again and again
// (True, adUseClient, a record count): each is laid out once and kept, and
// its pixels too (WordPictures), so a changed fact costs a copy of what it
// looked like before, not its letters' layout and blending.
class FactLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LaidOutTexts laidOut_{64};
  WordPictures pictures_{64 << 10};
};

}  // namespace tracewindow
