#pragma once

#include <QStyledItemDelegate>

namespace tracewindow {

// Draws a log cell as one line of plain text, cut with an ellipsis where it
// does not fit. The style's own item drawing lays each cell out as a text
// document, which made a screen of the log several times slower to paint.
class LogRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace tracewindow
