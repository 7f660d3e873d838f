/*
 * Lays a text out the first time it is asked for and hands back the kept layout after that; the
 * reference lasts only until the next Of or Clear, which may move or drop it.
 */
#include "tracewindow/LaidOutTexts.h"

#include <QPainter>
#include <atomic>

namespace tracewindow {

namespace {

std::atomic<std::uint64_t> lastId{0};

}  // namespace

const LaidOutText& LaidOutTexts::Of(const QString& text, QPainter& painter) {
  const auto found = texts_.constFind(text);
  if (found == texts_.cend()) {
    if (texts_.size() >= most_) texts_.clear();
    const QString kept(text.constData(), text.size());  // the caller's may be lent letters
    QStaticText laid(kept);
    laid.setTextFormat(Qt::PlainText);
    laid.prepare(painter.transform(), painter.font());
    // The count is raised before it is used, so the first id is 1 and 0 stays the mark of a
    // LaidOutText not filled here.
    return *texts_.insert(kept, LaidOutText{laid, ++lastId});
  }
  return *found;
}

}  // namespace tracewindow
