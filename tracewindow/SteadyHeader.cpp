/*
 * Paints the column headings into a picture and copies that to the screen for as long as nothing
 * that shapes it has changed. Each paint gathers the present Look through Now and compares it with
 * the one the picture was drawn from; a difference makes DrawSections run again. What Look does
 * not record, such as palette, style and font, reaches changeEvent, which throws away both the
 * picture and the measured size.
 */
#include "tracewindow/SteadyHeader.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>

namespace tracewindow {

SteadyHeader::SteadyHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  // As a table's own headings: pressed as buttons, lit over the selected rows.
  setSectionsClickable(true);
  setHighlightSections(true);
}

QStringList SteadyHeader::Captions() const {
  QStringList captions;
  const QAbstractItemModel* shown = model();
  // Without a model there are no sections to ask about, and the list stays empty.
  for (int section = 0, sections = shown ? count() : 0; section < sections; ++section)
    captions << shown->headerData(section, orientation(), Qt::DisplayRole).toString();
  return captions;
}

// Measured again only for other captions or another font.
QSize SteadyHeader::sizeHint() const {
  const QStringList captions = Captions();
  if (!sizeHint_.isValid() || captions != measuredCaptions_) {
    sizeHint_ = QHeaderView::sizeHint();
    measuredCaptions_ = captions;
  }
  return sizeHint_;
}

void SteadyHeader::Forget() {
  // An invalid size and a null picture are what sizeHint and paintEvent take as a sign to work
  // them out again.
  sizeHint_ = QSize();
  drawn_ = QPixmap();
}

SteadyHeader::Look SteadyHeader::Now() const {
  // Filled in the order of Look's fields; the two empty lists are sections and lit, added to
  // below.
  Look look{Captions(), {}, {}, offset(), viewport()->size(), devicePixelRatio(), isEnabled(), isActiveWindow()};
  const QItemSelectionModel* selection = selectionModel();
  for (int visual = 0; visual < count(); ++visual) {
    const int logical = logicalIndex(visual);
    // A hidden section has size 0, so hiding or showing one changes the look.
    look.sections << sectionSize(logical);
    if (!selection || !highlightSections()) continue;
    // 2 for a column selected whole, 1 for one with some selected cell, 0 for none.
    look.lit << (selection->isColumnSelected(logical, rootIndex())           ? 2
                 : selection->columnIntersectsSelection(logical, rootIndex()) ? 1
                                                                              : 0);
  }
  return look;
}

void SteadyHeader::paintEvent(QPaintEvent* event) {
  // Pointed at or pressed, the headings are drawn as they are.
  if (viewport()->underMouse() || isSortIndicatorShown() || isRightToLeft()) {
    // Dropped so that the next steady paint draws afresh.
    drawn_ = QPixmap();
    QHeaderView::paintEvent(event);
    return;
  }
  const Look look = Now();
  if (drawn_.isNull() || !(look == drawnLook_)) {
    // The picture is made in device pixels: a heading of 800 by 24 at a ratio of 1.5 gets 1200 by
    // 36. Setting the ratio on it lets the painter go on counting in 800 by 24.
    drawn_ = QPixmap(look.size * look.pixelRatio);
    drawn_.setDevicePixelRatio(look.pixelRatio);
    drawn_.fill(Qt::transparent);
    QPainter painter(&drawn_);
    // A painter on a picture does not take over the widget's font by itself.
    painter.setFont(font());
    DrawSections(painter);
    drawnLook_ = look;
  }
  const QRect area = event->rect();
  QPainter(viewport()).drawPixmap(area.topLeft(), drawn_, QRectF(area.topLeft(), area.size()));
}

// As the heading draws itself: each section shown, then the room past the last.
void SteadyHeader::DrawSections(QPainter& painter) {
  const int height = viewport()->height(), width = viewport()->width();
  int end = 0;
  for (int visual = 0; visual < count(); ++visual) {
    const int logical = logicalIndex(visual);
    if (isSectionHidden(logical)) continue;
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height);
    // Moved on before the test below, so that sections scrolled out of sight still count. If the
    // last one ends at pixel 299 in a width of 500, the empty area starts at 300 and is 200 wide.
    end = section.right() + 1;
    if (section.right() < 0 || section.left() >= width) continue;
    // Keeps what one section changes in the painter from reaching the next.
    painter.save();
    paintSection(&painter, section, logical);
    painter.restore();
  }
  if (end < width) {
    QStyleOption option;
    option.initFrom(this);
    option.state |= QStyle::State_Horizontal;
    option.rect = QRect(end, 0, width - end, height);
    style()->drawControl(QStyle::CE_HeaderEmptyArea, &option, &painter, this);
  }
}

void SteadyHeader::changeEvent(QEvent* event) {
  // A new palette, style or font changes how the same headings look.
  Forget();
  QHeaderView::changeEvent(event);
}

}  // namespace tracewindow
