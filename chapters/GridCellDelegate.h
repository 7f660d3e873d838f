#pragma once

#include <QStyledItemDelegate>

#include "chapters/CellTextLayouts.h"

namespace chapters {

// Paints a data grid's cells exactly as the style's own item drawing does,
// with less work for the usual cell: plain text that fits, neither selected
// nor current with the focus. The style lays such a text out three times
// (to place it, to see whether it must be cut with "...", to draw it); here
// it is laid out once, with the style's own margins and alignment, and
// drawn by the same layout, or by the layout the grid's column fitting
// made of it (FirstScreen). Every other cell is left to the style.
class GridCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  // The first screen's texts, as measured for the columns' widths.
  CellTextLayouts& FirstScreen() noexcept { return firstScreen_; }

 private:
  bool PaintPlainText(QPainter* painter, const QStyleOptionViewItem& opt) const;
  bool PaintLaidOut(QPainter* painter, const QStyleOptionViewItem& opt, const QRect& textRect) const;

  CellTextLayouts firstScreen_;
};

}  // namespace chapters
