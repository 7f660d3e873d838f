#include "ui/MultiLineTextBox.h"

#include <QTextCursor>

namespace ui {

namespace {
QString Displayed(QString text) {
  text.replace("\r\n", "\n");
  return text;
}
}  // namespace

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTextInteractionFlags(Qt::TextEditorInteraction);
  connect(this, &QPlainTextEdit::textChanged, this, [this] {
    // Typing (when not locked) changes the text; keep ours in step.
    if (!writing_) text_ = toPlainText().replace('\n', "\r\n");
  });
}

QString MultiLineTextBox::Text() const { return text_; }

void MultiLineTextBox::SetText(const QString& text) {
  writing_ = true;
  text_ = text;
  setPlainText(Displayed(text));
  writing_ = false;
}

void MultiLineTextBox::AppendText(const QString& more) {
  writing_ = true;
  text_ += more;
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  end.insertText(Displayed(more));
  writing_ = false;
}

}  // namespace ui
