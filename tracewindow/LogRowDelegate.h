#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStyledItemDelegate>
#include <optional>
#include <vector>

#include "tracewindow/LaidOutTexts.h"
#include "tracewindow/RasterTarget.h"
#include "tracewindow/WordPictures.h"

namespace tracewindow {

// Draws a log cell as one line of plain text, cut with an ellipsis where it
// does not fit. The style's own item drawing lays each cell out as a text
// document, and even Qt's eliding shapes a cell's whole text once to cut it
// and again to draw it; here a cell is measured from its letters' widths and
// drawn from words laid out once, whose pixels are copied where they come again.
class LogRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  struct Fitted {
    QString text;
    qreal width = 0;
  };
  // The text as it fits in `room` pixels in `font`: whole, or cut with an ellipsis.
  Fitted Fit(const QString& text, qreal room, const QFont& font) const;

 private:
  qreal Advance(const QString& text, qsizetype at, qsizetype letters) const;
  void Measure(const QFont& font) const;
  void DrawGrid(QPainter* painter, const std::optional<RasterTarget>& raster, const QStyleOptionViewItem& option) const;
  void DrawText(QPainter* painter, const std::optional<RasterTarget>& raster, QPointF topLeft, const QString& text) const;
  int LineHeight(const QStyleOptionViewItem& option) const;

  // Widths of the letters met so far, by code up to the end of Cyrillic; others are measured each time.
  mutable QFont measured_;
  mutable bool measuring_ = false;
  mutable std::vector<qreal> advances_;
  mutable qreal ellipsis_ = 0;
  mutable QFont heightFont_;
  mutable int lineHeight_ = -1;
  mutable QColor grid_;
  mutable const QStyle* gridStyle_ = nullptr;
  mutable qint64 gridPalette_ = 0;
  // The words drawn so far, laid out; let go of all at once when they grow many.
  mutable LaidOutTexts laidOut_{2000};
  // And their pixels, copied where they fall again.
  mutable WordPictures pictures_{4 << 20};
};

}  // namespace tracewindow
