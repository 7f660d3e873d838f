#include "tracewindow/FactLabel.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>

namespace tracewindow {

void FactLabel::paintEvent(QPaintEvent* event) {
  // Only a plain line, left and centred, as the pane shows its facts; anything else as a label draws it.
  const QString shown = text();
  if (shown.contains(u'\n') || Qt::mightBeRichText(shown) || alignment() != (Qt::AlignLeft | Qt::AlignVCenter) ||
      margin() != 0 || indent() > 0 || frameWidth() != 0 || isRightToLeft()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(palette().color(foregroundRole()));
  const LaidOutText& laid = laidOut_.Of(shown, painter);
  const QRect room = contentsRect();
  pictures_.Draw(painter, QPointF(room.left(), room.top() + (room.height() - fontMetrics().height()) / 2), shown, laid);
}

void FactLabel::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    laidOut_.Clear();
    pictures_.Clear();
  }
  QLabel::changeEvent(event);
}

}  // namespace tracewindow
