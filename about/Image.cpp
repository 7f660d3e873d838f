#include "about/Image.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/FocusMark.h"

namespace about {

Image::Image(QWidget* parent) : QWidget(parent) { setMouseTracking(true); }

void Image::SetPicture(const QPixmap& picture, QPoint hotSpot) {
  picture_ = picture;
  hotSpot_ = hotSpot;
  update();
}

void Image::SetToolTip(const QString& tip) {
  setToolTip(tip);
  setAccessibleName(tip);
}

void Image::OnClick(std::function<void()> handler) {
  click_ = std::move(handler);
  // Reached with Tab; a click leaves the focus where it was, as a link does.
  setFocusPolicy(click_ ? Qt::TabFocus : Qt::NoFocus);
}

namespace {

bool IsEnter(const QKeyEvent& key) {
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
         (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool IsSpace(const QKeyEvent& key) { return key.key() == Qt::Key_Space && key.modifiers() == Qt::NoModifier; }

}  // namespace

// Enter and Space are the image's own while it has the focus: no shortcut of
// the window (a default button's Enter) takes them first.
bool Image::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && click_) {
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (IsEnter(key) || IsSpace(key)) {
      event->accept();
      return true;
    }
  }
  return QWidget::event(event);
}

void Image::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!picture_.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), picture_);
  }
  if (hasFocus()) ui::PaintFocusMark(painter, rect().adjusted(2, 2, -2, -2), *this);
}

// As with a button, Enter acts at once and Space when it is let go.
void Image::keyPressEvent(QKeyEvent* event) {
  if (click_ && IsEnter(*event)) {
    if (!event->isAutoRepeat()) click_();
    return;
  }
  if (click_ && IsSpace(*event)) {
    if (!event->isAutoRepeat()) spaceDown_ = true;
    return;
  }
  QWidget::keyPressEvent(event);
}

void Image::keyReleaseEvent(QKeyEvent* event) {
  if (click_ && event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    const bool clicked = spaceDown_;
    spaceDown_ = false;
    if (clicked) click_();
    return;
  }
  QWidget::keyReleaseEvent(event);
}

void Image::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void Image::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (clicked && click_) click_();
}

void Image::mouseMoveEvent(QMouseEvent* event) {
  // Taken here: the window's surface below must not see this move as its own.
  event->accept();
  if (mouseMove_) mouseMove_();
}

}  // namespace about
