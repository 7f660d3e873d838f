#pragma once

#include <QRect>

namespace ui {

// Windows are designed in twips (1440 to the inch). They are converted with
// the screen's logical DPI so that a window scales on high-DPI screens.
int TwipsToPixels(int twips);
QRect TwipsRect(int left, int top, int width, int height);

}  // namespace ui

class QWidget;

namespace ui {

// Sets a control's place and size from its design, in twips.
template <class W>
W* Place(W* control, int left, int top, int width, int height) {
  control->setGeometry(TwipsRect(left, top, width, height));
  return control;
}

}  // namespace ui
