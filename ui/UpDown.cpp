/*
 * Steps a whole number within a range from two painted arrows, with QAbstractSlider holding the
 * value and its limits. A click goes through ArrowAt to StepUp or StepDown, and a resulting change
 * comes back as valueChanged, which writes the buddy and then calls the handler. The pressed arrow
 * is remembered from press until release so that it is painted sunken.
 */
#include "ui/UpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOption>

#include "ui/FocusMark.h"
#include "ui/TextBox.h"

namespace ui {

UpDown::UpDown(QWidget* parent) : QAbstractSlider(parent) {
  setOrientation(Qt::Vertical);
  // The desktop control's settings before a program changes them.
  setRange(0, 10);
  setValue(0);
  setSingleStep(1);
  setPageStep(1);
  setFocusPolicy(Qt::StrongFocus);
  // Connected after the defaults are set, so setting them runs nothing. The buddy is a QPointer
  // and reads as null once its box is destroyed.
  connect(this, &QAbstractSlider::valueChanged, this, [this] {
    if (buddy_) buddy_->SetText(QString::number(value()));
    if (change_) change_();
  });
}

void UpDown::SetMin(std::int32_t min) { setMinimum(min); }
void UpDown::SetMax(std::int32_t max) { setMaximum(max); }
void UpDown::SetValue(std::int32_t value) { setValue(value); }

void UpDown::SetValueQuietly(std::int32_t value) {
  // The buddy is written by the same signal that runs the handler, so blocking it leaves the box
  // unchanged too.
  const QSignalBlocker quiet(this);
  setValue(value);
  update();
}

void UpDown::OnChange(std::function<void()> handler) { change_ = std::move(handler); }

void UpDown::SetBuddy(TextBox* box) { buddy_ = box; }

void UpDown::StepUp() { triggerAction(SliderSingleStepAdd); }
void UpDown::StepDown() { triggerAction(SliderSingleStepSub); }

QSize UpDown::sizeHint() const { return {16, 25}; }

UpDown::Arrow UpDown::ArrowAt(const QPoint& point) const {
  if (!rect().contains(point)) return Arrow::None;
  // The halves must match ArrowRect: at height 25, rows 0 to 11 are the upper arrow and 12 to 24
  // the lower.
  return point.y() < height() / 2 ? Arrow::Up : Arrow::Down;
}

QRect UpDown::ArrowRect(Arrow arrow) const {
  const int half = height() / 2;
  return arrow == Arrow::Up ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
}

void UpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractSlider::mousePressEvent(event);
  pressed_ = ArrowAt(event->position().toPoint());
  if (pressed_ == Arrow::Up) StepUp();
  if (pressed_ == Arrow::Down) StepDown();
  update();
}

void UpDown::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractSlider::mouseReleaseEvent(event);
  pressed_ = Arrow::None;
  update();
}

// Only the arrow pressed counts; moving the mouse does not step.
void UpDown::mouseMoveEvent(QMouseEvent* event) { event->accept(); }

void UpDown::PaintArrow(QPainter& painter, Arrow arrow, bool canStep) const {
  QStyleOption option;
  option.initFrom(this);
  option.rect = ArrowRect(arrow);
  // Focus and hover belong to the whole control; left in, they would show on both arrows at once.
  option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
  option.state |= pressed_ == arrow ? QStyle::State_Sunken : QStyle::State_Raised;
  if (!canStep || !isEnabled()) option.state &= ~QStyle::State_Enabled;
  style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
  option.rect = option.rect.adjusted(3, 2, -3, -2);
  style()->drawPrimitive(arrow == Arrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown, &option,
                         &painter, this);
}

void UpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintArrow(painter, Arrow::Up, value() < maximum());
  PaintArrow(painter, Arrow::Down, value() > minimum());
  if (hasFocus()) PaintFocusMark(painter, rect().adjusted(1, 1, -1, -1), *this);
}

}  // namespace ui
