/*
 * Passes each drawing or size request to an icon that the first such request makes and later ones
 * reuse.
 */
#include "ui/IconOnDemand.h"

namespace ui {

const QIcon& IconOnDemand::Made() {
  // A separate flag, not icon_.isNull(), records the making, so a maker that returns an empty icon
  // is not run again.
  if (!made_) {
    icon_ = make_();
    made_ = true;
  }
  return icon_;
}

void IconOnDemand::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  Made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize IconOnDemand::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Made().actualSize(size, mode, state);
}

QPixmap IconOnDemand::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Made().pixmap(size, mode, state);
}

QPixmap IconOnDemand::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
  return Made().pixmap(size, scale, mode, state);
}

QList<QSize> IconOnDemand::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return Made().availableSizes(mode, state);
}

}  // namespace ui
