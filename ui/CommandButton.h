#pragma once

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <functional>

namespace ui {

// A command button. Captions are given as designed: "&" marks the access
// key, and a long caption or one with line breaks wraps inside the button.
// A graphical button shows a picture (and a disabled picture) instead.
class CommandButton : public QPushButton {
  Q_OBJECT
 public:
  explicit CommandButton(QWidget* parent);

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }

  // A graphical button: both pictures drawn with maskColor as transparent.
  void SetPictures(const QImage& picture, const QImage& disabledPicture, const QColor& maskColor);
  void SetToolTip(const QString& tip);

  // Enter presses the default button, Esc the cancel button, wherever the
  // focus is in the window.
  void SetDefaultButton(bool on);
  void SetCancelButton(bool on);

  void OnClick(std::function<void()> handler);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateAccessibleName();
  QString caption_;
};

}  // namespace ui
