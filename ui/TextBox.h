#pragma once

#include <QLineEdit>
#include <QString>

namespace ui {

// A one-line text box. Tag is free text the program keeps with the box;
// a locked box can be selected and copied but not typed into.
class TextBox : public QLineEdit {
  Q_OBJECT
 public:
  explicit TextBox(QWidget* parent);

  QString Text() const { return text(); }
  void SetText(const QString& text) { setText(text); }

  QString Tag() const { return tag_; }
  void SetTag(const QString& tag) { tag_ = tag; }

  bool Locked() const { return isReadOnly(); }
  void SetLocked(bool locked) { setReadOnly(locked); }

  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool enabled) { setEnabled(enabled); }

 private:
  QString tag_;
};

}  // namespace ui
