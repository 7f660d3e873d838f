#include "tracewindow/SteadyScrollBar.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace tracewindow {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
  // Qt then does not clear the background first, which is why both ways of painting fill it
  // themselves.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  // The remembered steps start at -1, so the first change of steps passes; changes of range or
  // value pass too.
  if (change == SliderStepsChange && singleStep() == shownSingleStep_ && pageStep() == shownPageStep_) return;
  shownSingleStep_ = singleStep();
  shownPageStep_ = pageStep();
  QScrollBar::sliderChange(change);
}

SteadyScrollBar::Look SteadyScrollBar::Now() const {
  return Look{minimum(), maximum(), value(), pageStep(), size(), devicePixelRatio(), isEnabled(), isActiveWindow()};
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  // Under the mouse or held, the style marks the part pointed at: drawn as it is.
  if (underMouse() || isSliderDown()) {
    drawn_ = QPixmap();
    QPainter(this).fillRect(event->rect(), palette().brush(backgroundRole()));
    QScrollBar::paintEvent(event);
    return;
  }
  const Look look = Now();
  if (drawn_.isNull() || !(look == drawnLook_)) {
    // Made in device pixels, then drawn in the widget's own coordinates through the ratio.
    drawn_ = QPixmap(size() * look.pixelRatio);
    drawn_.setDevicePixelRatio(look.pixelRatio);
    QPainter painter(&drawn_);
    painter.fillRect(rect(), palette().brush(backgroundRole()));
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_All;
    // No part is marked, as this branch runs only when the bar is neither pointed at nor held.
    option.activeSubControls = QStyle::SC_None;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
    drawnLook_ = look;
  }
  QPainter(this).drawPixmap(0, 0, drawn_);
}

void SteadyScrollBar::resizeEvent(QResizeEvent* event) {
  QScrollBar::resizeEvent(event);
  CoverHolder();
}

void SteadyScrollBar::moveEvent(QMoveEvent* event) {
  QScrollBar::moveEvent(event);
  CoverHolder();
}

// A view restacks its bars' holders with every layout, which repaints them
// and, beneath them, the view's frame and the window: a holder the bar
// fills whole is drawn by the bar alone.
void SteadyScrollBar::CoverHolder() {
  QWidget* holder = parentWidget();
  if (!holder || holder->isWindow() || !qobject_cast<QAbstractScrollArea*>(holder->parentWidget())) return;
  holder->setAttribute(Qt::WA_OpaquePaintEvent, !isHidden() && geometry() == holder->rect());
}

bool SteadyScrollBar::event(QEvent* event) {
  const bool handled = QScrollBar::event(event);
  // Hidden, it fills nothing.
  if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) CoverHolder();
  return handled;
}

void SteadyScrollBar::changeEvent(QEvent* event) {
  // A new palette, style or font changes how the same bar looks.
  drawn_ = QPixmap();
  if (event->type() == QEvent::ParentChange) CoverHolder();
  QScrollBar::changeEvent(event);
}

}  // namespace tracewindow
