/*
 * Draws one outline twice, solid and then dotted, and restores the painter.
 */
#include "ui/FocusMark.h"

#include <QPen>

namespace ui {

void PaintFocusMark(QPainter& painter, const QRect& area, const QWidget& control) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // A one-pixel pen covers one pixel more than the rectangle's size: 20 wide needs 19.
  const QRect edge = area.adjusted(0, 0, -1, -1);
  painter.setPen(QPen(control.palette().color(QPalette::Base), 1));
  painter.drawRect(edge);
  painter.setPen(QPen(control.palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.drawRect(edge);
  painter.restore();
}

}  // namespace ui
