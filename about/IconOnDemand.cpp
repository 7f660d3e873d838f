/*
 * Puts off reading an icon until it is first painted, measured or asked for a pixmap, then passes
 * every request on to the QIcon it keeps.
 */
#include "about/IconOnDemand.h"

namespace about {

// A null result is not kept as an answer: icon_ stays null, so the next request calls read_ again.
const QIcon& IconOnDemand::Read() {
  if (icon_.isNull()) icon_ = QIcon(read_());
  return icon_;
}

void IconOnDemand::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) {
  Read().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize IconOnDemand::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Read().actualSize(size, mode, state);
}

QPixmap IconOnDemand::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
  return Read().pixmap(size, mode, state);
}

QPixmap IconOnDemand::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) {
  return Read().pixmap(size, scale, mode, state);
}

QList<QSize> IconOnDemand::availableSizes(QIcon::Mode mode, QIcon::State state) {
  return Read().availableSizes(mode, state);
}

}  // namespace about
