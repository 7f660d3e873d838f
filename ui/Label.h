#pragma once

#include <QLabel>
#include <QString>

namespace ui {

// A label: its caption wraps at the label's width, as designed labels do.
class Label : public QLabel {
  Q_OBJECT
 public:
  explicit Label(QWidget* parent);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }

  // Names `control` for a screen reader by this label's caption.
  void Describe(QWidget* control);

 private:
  QString caption_;
  QWidget* described_ = nullptr;
};

}  // namespace ui
