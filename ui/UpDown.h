#pragma once

#include <QAbstractSlider>
#include <QPointer>
#include <cstdint>
#include <functional>

namespace ui {

class TextBox;

// An up-down control: two arrows stacked in one narrow button that step a
// whole number between Min and Max, one step a click (or an Up/Down key
// while it has the focus); the upper arrow counts up. It shows no number of
// its own: a window writes what it wants into the box beside it.
// Change runs after each change of Value, also one that a new range forces;
// stepping past either end changes nothing.
class UpDown : public QAbstractSlider {
  Q_OBJECT
 public:
  explicit UpDown(QWidget* parent);

  std::int32_t Min() const { return minimum(); }
  std::int32_t Max() const { return maximum(); }
  std::int32_t Value() const { return value(); }
  // A Value outside the new range is moved into it (and Change runs).
  void SetMin(std::int32_t min);
  void SetMax(std::int32_t max);
  void SetValue(std::int32_t value);
  // Moves Value (kept within the range) without running Change: for a window
  // that makes the control follow what it shows.
  void SetValueQuietly(std::int32_t value);

  void OnChange(std::function<void()> handler);

  // Ties the box beside the control to it: each change of Value is written
  // into the box before Change runs. nullptr unties it.
  void SetBuddy(TextBox* box);

  // What a click on the upper or the lower arrow does.
  void StepUp();
  void StepDown();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  enum class Arrow { None, Up, Down };
  Arrow ArrowAt(const QPoint& point) const;
  QRect ArrowRect(Arrow arrow) const;
  void PaintArrow(QPainter& painter, Arrow arrow, bool canStep) const;

  Arrow pressed_ = Arrow::None;
  std::function<void()> change_;
  QPointer<TextBox> buddy_;
};

}  // namespace ui
