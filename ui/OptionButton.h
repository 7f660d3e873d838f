#pragma once

#include <QRadioButton>
#include <QString>
#include <functional>

namespace ui {

// An option button inside a frame: choosing one clears the others. Its Click
// runs when the person chooses it and also when the program does.
class OptionButton : public QRadioButton {
  Q_OBJECT
 public:
  explicit OptionButton(QWidget* parent);

  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }

  bool Value() const { return isChecked(); }
  void SetValue(bool chosen);

  void OnClick(std::function<void()> handler);

 private:
  QString caption_;
};

}  // namespace ui
