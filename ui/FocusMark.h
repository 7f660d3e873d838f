#pragma once

#include <QPainter>
#include <QRect>
#include <QWidget>

namespace ui {

// The mark of the control that has the focus, for controls that paint
// themselves: a dotted rectangle just inside `area`, dark dots on a light
// line, so that it shows on a face of any colour, a picture's included.
void PaintFocusMark(QPainter& painter, const QRect& area, const QWidget& control);

}  // namespace ui
