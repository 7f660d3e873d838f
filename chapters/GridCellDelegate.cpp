#include "chapters/GridCellDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

#include "ui/ExtensionIconsOnDemand.h"

namespace chapters {

namespace {

// Styles whose item drawing is the common one, which PaintPlainText follows;
// any other (a platform's own, a style sheet's) draws every cell itself.
bool DrawsItemsAsCommon(const QStyle* style) {
  // The program's own style changes only an icon of the style behind it.
  if (const auto* own = qobject_cast<const ui::ExtensionIconsOnDemand*>(style)) style = own->baseStyle();
  const char* name = style->metaObject()->className();
  return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QWindowsStyle") == 0;
}

// In the pen of the item's colour group, inside the cell.
void DrawText(QPainter* painter, const QStyleOptionViewItem& opt, const QTextLayout& layout, QPointF at) {
  QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(opt.state & QStyle::State_Active)) group = QPalette::Inactive;
  painter->save();
  painter->setClipRect(opt.rect);
  painter->setPen(opt.palette.color(group, QPalette::Text));
  layout.draw(painter, at);
  painter->restore();
}

// What the style draws besides the text: a selection, a focus frame, an
// editor's frame, a background, a check box or an icon.
bool OnlyText(const QStyleOptionViewItem& opt) {
  constexpr QStyle::State kMarked = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_Editing;
  return !(opt.state & kMarked) && opt.features == QStyleOptionViewItem::HasDisplay &&
         opt.backgroundBrush.style() == Qt::NoBrush && opt.direction == Qt::LeftToRight;
}

}  // namespace

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  if (DrawsItemsAsCommon(style)) {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (OnlyText(opt) && PaintPlainText(painter, opt)) return;
  }
  QStyledItemDelegate::paint(painter, option, index);
}

// As the style draws an item's text (its margins, its vertical place, the
// pen of its colour group), for a text on one line that needs no cut; false,
// having drawn nothing, for any other.
bool GridCellDelegate::PaintPlainText(QPainter* painter, const QStyleOptionViewItem& opt) const {
  const QWidget* widget = opt.widget;
  const QStyle* style = widget ? widget->style() : QApplication::style();
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
  const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
  if (PaintLaidOut(painter, opt, textRect)) return true;
  QTextOption textOption;
  textOption.setWrapMode(QTextOption::ManualWrap);
  textOption.setTextDirection(opt.direction);
  textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
  QTextLayout layout(opt.text, opt.font);
  layout.setCacheEnabled(true);  // else its glyphs are let go of at endLayout, to be shaped again to draw
  layout.setTextOption(textOption);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) {
    layout.endLayout();
    return false;
  }
  line.setLineWidth(textRect.width());
  line.setPosition(QPointF(0, 0));
  const bool oneLine = !layout.createLine().isValid();
  layout.endLayout();
  if (!oneLine || line.textLength() != opt.text.size() || line.naturalTextWidth() > textRect.width()) return false;

  const QRect layoutRect =
      QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, layout.boundingRect().size().toSize(), textRect);
  DrawText(painter, opt, layout, QPointF(textRect.x(), layoutRect.top()));
  return true;
}

// A left-aligned text the column fitting laid out, drawn where PaintPlainText
// would draw its own layout of it: a line's place within its width does not
// depend on the width when the line is left-aligned, nor its height.
bool GridCellDelegate::PaintLaidOut(QPainter* painter, const QStyleOptionViewItem& opt, const QRect& textRect) const {
  constexpr Qt::Alignment kHorizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
  if ((QStyle::visualAlignment(opt.direction, opt.displayAlignment) & kHorizontal) != Qt::AlignLeft) return false;
  const CellTextLayouts::Laid* laid = firstScreen_.Find(opt.text, opt.font);
  if (!laid || laid->line.naturalTextWidth() > textRect.width()) return false;
  const QRect layoutRect =
      QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, QSize(textRect.width(), laid->height), textRect);
  DrawText(painter, opt, laid->layout, QPointF(textRect.x(), layoutRect.top()));
  return true;
}

}  // namespace chapters
