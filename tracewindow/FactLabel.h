#pragma once

#include <QLabel>

#include "tracewindow/LaidOutTexts.h"

namespace tracewindow {

// One fact of a recordset's state, beside its name. A state is told after
// every call, and the few texts a fact takes come back again and again
// (True, adUseClient, a record count): each is laid out once and kept, so a
// changed fact costs its drawing and not its letters' layout.
class FactLabel final : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LaidOutTexts laidOut_{64};
};

}  // namespace tracewindow
