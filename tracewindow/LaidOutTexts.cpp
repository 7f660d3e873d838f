/*
 * Hands back a kept layout or, on a miss, prepares one with the painter's font and transform.
 */
#include "tracewindow/LaidOutTexts.h"

#include <QPainter>

namespace tracewindow {

const QStaticText& LaidOutTexts::Of(const QString& text, QPainter& painter) {
  auto kept = texts_.find(text);
  if (kept == texts_.end()) {
    // Emptied before the insert, so the new entry stays.
    if (texts_.size() >= most_) texts_.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(painter.transform(), painter.font());
    kept = texts_.insert(text, laid);
  }
  return *kept;
}

}  // namespace tracewindow
