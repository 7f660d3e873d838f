/*
 * Turns keys into calls of the owner's callbacks and leaves the rest to QPlainTextEdit. A callback
 * that is unset or returns false lets the key do its usual work, so Up and Down still move the
 * cursor inside a longer command.
 */
#include "console/CommandInput.h"

#include <QKeyEvent>
#include <QTextBlock>

namespace console {

CommandInput::CommandInput(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);  // Tab then reaches focusNextPrevChild, which completes first
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

// A block is a line as typed, so a long line wrapped over several rows still counts as one.
bool CommandInput::OnFirstLine() const { return textCursor().block() == document()->firstBlock(); }
bool CommandInput::OnLastLine() const { return textCursor().block() == document()->lastBlock(); }

void CommandInput::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && !(event->modifiers() & Qt::ShiftModifier)) {
    if (onRun) onRun();
    return;
  }
  if (enter) {
    // Inserting a newline makes a new block, which the first and last line tests depend on.
    textCursor().insertText("\n");
    return;
  }
  if (event->modifiers() == Qt::NoModifier) {
    if (event->key() == Qt::Key_Up && OnFirstLine() && onOlder && onOlder()) return;
    if (event->key() == Qt::Key_Down && OnLastLine() && onNewer && onNewer()) return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

// Tab reaches here before keyPressEvent: it completes, or moves the focus on.
bool CommandInput::focusNextPrevChild(bool next) {
  if (next && onComplete && onComplete()) return true;
  return QPlainTextEdit::focusNextPrevChild(next);
}

}  // namespace console
