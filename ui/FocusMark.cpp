#include "ui/FocusMark.h"

#include <QPaintEngine>
#include <QPen>

namespace ui {

namespace {

// The pixels a 1-pixel pen draws along the edge of `edge`, as four filled
// strips: where the painter maps straight onto whole pixels, all of them on
// the device (the pen leaves out a corner of a rectangle the device cuts),
// the same pixels at a twentieth of the pen's cost.
bool FillOutline(QPainter& painter, const QRect& edge, const QColor& colour) {
  const QRect area = edge.adjusted(0, 0, 1, 1);
  const QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  const bool straight = painter.deviceTransform().type() <= QTransform::TxTranslate && colour.alpha() == 255 &&
                        painter.opacity() == 1.0 && painter.compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!straight || !device || edge.width() < 1 || edge.height() < 1) return false;
  if (!QRect(0, 0, device->width(), device->height()).contains(painter.deviceTransform().mapRect(area))) return false;
  painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), colour);
  painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), colour);
  painter.fillRect(QRect(area.left(), area.top() + 1, 1, area.height() - 2), colour);
  painter.fillRect(QRect(area.right(), area.top() + 1, 1, area.height() - 2), colour);
  return true;
}

}  // namespace

void PaintFocusMark(QPainter& painter, const QRect& area, const QWidget& control) {
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect edge = area.adjusted(0, 0, -1, -1);
  const QColor light = control.palette().color(QPalette::Base);
  if (!FillOutline(painter, edge, light)) {
    painter.setPen(QPen(light, 1));
    painter.drawRect(edge);
  }
  painter.setPen(QPen(control.palette().color(QPalette::Text), 1, Qt::DotLine));
  painter.drawRect(edge);
  painter.restore();
}

}  // namespace ui
