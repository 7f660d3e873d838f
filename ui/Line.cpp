#include "ui/Line.h"

#include <QPainter>

#include "ui/Twips.h"

namespace ui {

Line::Line(QWidget* parent, int x1, int y1, int x2, int y2, QColor color, int widthPixels)
    : QWidget(parent), color_(color), width_(widthPixels) {
  const QPoint a(TwipsToPixels(x1), TwipsToPixels(y1));
  const QPoint b(TwipsToPixels(x2), TwipsToPixels(y2));
  const QRect box = QRect(a, b).normalized().adjusted(0, 0, widthPixels, widthPixels);
  setGeometry(box);
  from_ = a - box.topLeft();
  to_ = b - box.topLeft();
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QPen pen(color_);
  pen.setWidth(width_);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  // A pen of width w is centred on its line: shift so it lies inside the box.
  const QPoint shift(0, width_ / 2);
  painter.drawLine(from_ + shift, to_ + shift);
}

}  // namespace ui
