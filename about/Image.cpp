#include "about/Image.h"

#include <QMouseEvent>
#include <QPainter>

namespace about {

Image::Image(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void Image::SetPicture(const QPixmap& picture, QPoint hotSpot) {
  picture_ = picture;
  hotSpot_ = hotSpot;
  update();
}

void Image::SetToolTip(const QString& tip) {
  setToolTip(tip);
  setAccessibleName(tip);
}

void Image::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(rect(), picture_);
}

void Image::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (clicked && click_) click_();
}

void Image::mouseMoveEvent(QMouseEvent* event) {
  // Taken here: the window's surface below must not see this move as its own.
  event->accept();
  if (mouseMove_) mouseMove_();
}

}  // namespace about
