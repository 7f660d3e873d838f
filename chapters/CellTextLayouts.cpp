#include "chapters/CellTextLayouts.h"

#include <QFontMetrics>
#include <QTextOption>

namespace chapters {

namespace {

// More than any first screen holds; a grid of tiny columns stops keeping there.
constexpr qsizetype kMostKept = 1024;
constexpr qreal kUnboundedWidth = 1 << 20;

// A text that one line lays out as QFontMetrics measures it: no tab (its
// stops), no line break, no control character, and no U+009C, at which
// QFontMetrics stops.
bool IsPlain(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029) return false;
  }
  return true;
}

std::shared_ptr<CellTextLayouts::Laid> LayOut(const QString& text, const QFont& font) {
  auto laid = std::make_shared<CellTextLayouts::Laid>();
  laid->layout.setText(text);
  laid->layout.setFont(font);
  laid->layout.setCacheEnabled(true);  // its glyphs are kept to draw
  QTextOption option;
  option.setWrapMode(QTextOption::ManualWrap);
  option.setTextDirection(Qt::LeftToRight);
  option.setAlignment(Qt::AlignLeft);
  laid->layout.setTextOption(option);
  laid->layout.beginLayout();
  laid->line = laid->layout.createLine();
  if (!laid->line.isValid()) {
    laid->layout.endLayout();
    return nullptr;
  }
  // Unwrapped, the line holds the whole text whatever its width; a cell's own width only decides whether it fits.
  laid->line.setLineWidth(kUnboundedWidth);
  laid->line.setPosition(QPointF(0, 0));
  const bool oneLine = !laid->layout.createLine().isValid();
  laid->layout.endLayout();
  if (!oneLine || laid->line.textLength() != text.size()) return nullptr;
  laid->height = laid->layout.boundingRect().size().toSize().height();
  return laid;
}

}  // namespace

void CellTextLayouts::Reset(const QFont& font) {
  font_ = font;
  laid_.clear();
}

int CellTextLayouts::Width(const QString& text) {
  if (const auto found = laid_.constFind(text); found != laid_.constEnd()) return qRound((*found)->line.horizontalAdvance());
  if (text.isEmpty() || laid_.size() >= kMostKept || !IsPlain(text)) return QFontMetrics(font_).horizontalAdvance(text);
  std::shared_ptr<Laid> laid = LayOut(text, font_);
  if (!laid) return QFontMetrics(font_).horizontalAdvance(text);
  const int width = qRound(laid->line.horizontalAdvance());
  laid_.insert(text, std::move(laid));
  return width;
}

const CellTextLayouts::Laid* CellTextLayouts::Find(const QString& text, const QFont& font) const {
  if (laid_.isEmpty()) return nullptr;
  const auto found = laid_.constFind(text);
  if (found == laid_.constEnd() || font != font_) return nullptr;
  return found->get();
}

}  // namespace chapters
