#include "tracewindow/LogRowDelegate.h"

#include <QPainter>

namespace tracewindow {

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
    pen = foreground.value<QColor>();
  const QRect room = option.rect.adjusted(4, 0, -4, 0);
  const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, room.width());
  const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  painter->save();
  painter->setPen(pen);
  painter->drawText(room, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
  painter->restore();
}

}  // namespace tracewindow
