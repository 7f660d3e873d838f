#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace ui {

// A text box of several lines with both scroll bars. Its Text is kept
// exactly as the program wrote it, line breaks as CR LF included.
class MultiLineTextBox : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit MultiLineTextBox(QWidget* parent);

  QString Text() const;
  void SetText(const QString& text);
  // Same result as SetText(Text() + more), without rewriting what is there.
  void AppendText(const QString& more);

  bool Locked() const { return isReadOnly(); }
  void SetLocked(bool locked) { setReadOnly(locked); }

 private:
  QString text_;
  bool writing_ = false;
};

}  // namespace ui
