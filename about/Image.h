#pragma once

#include <QCursor>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace about {

// An image control: a picture stretched to the control's size, with Click
// and MouseMove. A picture may carry a hot spot, so that it can serve as a
// mouse pointer.
class Image : public QWidget {
  Q_OBJECT
 public:
  explicit Image(QWidget* parent);

  void SetPicture(const QPixmap& picture, QPoint hotSpot = QPoint());
  const QPixmap& Picture() const { return picture_; }
  // The picture as a mouse pointer that points with its hot spot.
  QCursor PictureAsPointer() const { return QCursor(picture_, hotSpot_.x(), hotSpot_.y()); }

  void SetToolTip(const QString& tip);  // also the name a screen reader says

  // A press and a release of the left button over the image, or Enter or
  // Space while it has the focus: an image that does something on a click
  // can be reached with Tab like a button.
  void OnClick(std::function<void()> handler);
  // Every move of the mouse over the image, with or without a button down.
  void OnMouseMove(std::function<void()> handler) { mouseMove_ = std::move(handler); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  QPoint hotSpot_;
  bool pressed_ = false;
  bool spaceDown_ = false;
  std::function<void()> click_;
  std::function<void()> mouseMove_;
};

}  // namespace about
