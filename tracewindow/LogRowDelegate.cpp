#include "tracewindow/LogRowDelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace tracewindow {

namespace {

constexpr char16_t kEllipsis = 0x2026;
constexpr qsizetype kTabled = 0x0530;  // Latin with its accents, Greek and Cyrillic
constexpr qreal kUnmeasured = -1;

}  // namespace

void LogRowDelegate::Measure(const QFont& font) const {
  if (measuring_ && font == measured_) return;
  measured_ = font;
  measuring_ = true;
  advances_.assign(kTabled, kUnmeasured);
  laidOut_.Clear();
  pictures_.Clear();
  ellipsis_ = QFontMetricsF(font).horizontalAdvance(QChar(kEllipsis));
}

qreal LogRowDelegate::Advance(const QString& text, qsizetype at, qsizetype letters) const {
  const char16_t code = text[at].unicode();
  if (letters == 1 && code < kTabled) {
    qreal& known = advances_[code];
    if (known == kUnmeasured) known = QFontMetricsF(measured_).horizontalAdvance(QChar(code));
    return known;
  }
  return QFontMetricsF(measured_).horizontalAdvance(text.mid(at, letters));
}

LogRowDelegate::Fitted LogRowDelegate::Fit(const QString& text, qreal room, const QFont& font) const {
  Measure(font);
  if (text.isEmpty()) return {};
  if (room < ellipsis_) return {};  // not even the ellipsis fits: nothing spills into the next cell
  // Letters' widths summed come out a little wider than the text shaped whole
  // (kerning, rounding): a text that ends within this much past its room is
  // measured whole before it is cut.
  const qreal slack = room * 1.03 + 2;
  qreal width = 0, keptWidth = 0;
  qsizetype kept = 0;
  std::optional<Fitted> cut;
  for (qsizetype at = 0, size = text.size(); at < size;) {
    const qsizetype letters = text[at].isHighSurrogate() && at + 1 < size ? 2 : 1;
    // Cut before a letter, never between a letter and the mark set on it.
    if (width + ellipsis_ <= room && !text[at].isMark()) {
      kept = at;
      keptWidth = width;
    }
    width += Advance(text, at, letters);
    at += letters;
    if (width > room && !cut) cut = Fitted{text.left(kept) + QChar(kEllipsis), keptWidth + ellipsis_};
    if (width > slack) return *cut;
  }
  if (!cut) return {text, width};
  const qreal whole = QFontMetricsF(font).horizontalAdvance(text);
  return whole <= room ? Fitted{text, whole} : *cut;
}

// The view's own grid is stroked line by line over the whole screen; a
// cell's two edges filled as it is drawn look the same and cost far less.
// The grid's colour is the style's, asked once for each palette.
void LogRowDelegate::DrawGrid(QPainter* painter, const std::optional<RasterTarget>& raster,
                              const QStyleOptionViewItem& option) const {
  const QWidget* view = option.widget;
  const QStyle* style = view ? view->style() : QApplication::style();
  if (style != gridStyle_ || option.palette.cacheKey() != gridPalette_) {
    grid_ = QColor::fromRgba(static_cast<QRgb>(style->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    gridStyle_ = style;
    gridPalette_ = option.palette.cacheKey();
  }
  const QRect& r = option.rect;
  FillRect(*painter, raster, QRect(r.left(), r.bottom(), r.width(), 1), grid_);
  FillRect(*painter, raster, QRect(r.right(), r.top(), 1, r.height() - 1), grid_);
}

void LogRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
  if (selected) painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  QColor pen = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
  if (const QVariant foreground = index.data(Qt::ForegroundRole); foreground.isValid() && !selected)
    pen = foreground.value<QColor>();
  // Where the painter's pixels land, looked at once for the grid and the words.
  const std::optional<RasterTarget> raster = RasterTargetOf(*painter);
  DrawGrid(painter, raster, option);
  const QRect room = option.rect.adjusted(4, 0, -5, -1);  // inside the grid
  const Fitted text = Fit(index.data(Qt::DisplayRole).toString(), room.width(), option.font);
  if (text.text.isEmpty()) return;
  const auto alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
  const qreal x = alignment & Qt::AlignRight ? room.right() + 1 - text.width : room.left();
  const int top = room.top() + (room.height() - LineHeight(option)) / 2;
  if (painter->font() != option.font) painter->setFont(option.font);
  // Most cells are drawn in the pen the cell before left.
  const QPen& current = painter->pen();
  const bool repen = current.style() == Qt::NoPen || current.brush().style() != Qt::SolidPattern || current.color() != pen;
  const QPen before = repen ? current : QPen();
  if (repen) painter->setPen(pen);
  DrawText(painter, raster, QPointF(x, top), text.text);
  if (repen) painter->setPen(before);
}

// Asked of the metrics each time, the height looks the font's engine up again.
int LogRowDelegate::LineHeight(const QStyleOptionViewItem& option) const {
  if (option.font != heightFont_ || lineHeight_ < 0) {
    heightFont_ = option.font;
    lineHeight_ = option.fontMetrics.height();
  }
  return lineHeight_;
}

// A cell's text is drawn word by word, each word laid out once and kept:
// the words of a log repeat from row to row (a statement's names and its
// keywords, the window, "gotovo"), so a new row lays out only its values,
// and a word drawn before is copied from its picture.
// Text in other scripts than those the log is written in is drawn whole, as
// its words may join or run from the right.
void LogRowDelegate::DrawText(QPainter* painter, const std::optional<RasterTarget>& raster, QPointF topLeft,
                              const QString& text) const {
  const bool plain =
      std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < kTabled || c.unicode() == kEllipsis; });
  if (!plain) {
    painter->drawText(topLeft + QPointF(0, painter->fontMetrics().ascent()), text);
    return;
  }
  const WordPictures::Canvas canvas = pictures_.CanvasOf(*painter, raster);
  for (qsizetype from = 0, size = text.size(); from < size;) {
    qsizetype to = text.indexOf(u' ', from + 1);
    if (to < 0) to = size;
    // Lent from the text, not copied: what is kept of a word is copied where it is kept.
    const QString word = QString::fromRawData(text.constData() + from, to - from);
    const LaidOutText& laid = laidOut_.Of(word, *painter);
    pictures_.Draw(*painter, canvas, topLeft, word, laid);
    topLeft.rx() += laid.text.size().width();
    from = to;
  }
}

}  // namespace tracewindow
