#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <algorithm>
#include <string_view>
#include <vector>

class QPainter;

namespace ui {

// A text box of several lines with both scroll bars. Its Text is kept
// exactly as the program wrote it, line breaks as CR LF included; a line
// ends at LF, and the CR before it is not drawn.
//
// The box keeps the text in one string with an index of where each line
// starts, and draws only the lines in view, so appending costs only the
// length of what is appended however long the text has grown. A locked box
// can be selected and copied but not typed into.
class MultiLineTextBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit MultiLineTextBox(QWidget* parent);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  // The same Text as SetText(Text() + more), without rewriting what is
  // there; the caret, the selection and the view stay where they are.
  void AppendText(const QString& more);
  // The same as AppendText(QString::fromUtf8(more)), without the string in between.
  void AppendUtf8(std::string_view more);

  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  // The text as shown: one '\n' between lines.
  QString toPlainText() const;

  // The selection as offsets into Text(); start == end when nothing is selected.
  qsizetype SelectionStart() const { return std::min(anchor_, caret_); }
  qsizetype SelectionEnd() const { return std::max(anchor_, caret_); }
  QString SelectedText() const;  // as shown, '\n' between lines
  void Select(qsizetype anchor, qsizetype caret);
  void SelectAll() { Select(0, text_.size()); }
  qsizetype CaretPosition() const { return caret_; }

  int LineCount() const { return static_cast<int>(lineStarts_.size()); }
  QString LineText(int line) const;  // without its line break
  // The first character of a line, and the offset just past its last shown
  // character (before its CR LF).
  qsizetype LineStart(int line) const { return lineStarts_[static_cast<std::size_t>(line)]; }
  qsizetype LineEnd(int line) const;
  int LineOf(qsizetype offset) const;

  // Geometry in the viewport's coordinates, for the mouse and screen readers.
  qsizetype OffsetAt(const QPoint& viewportPoint) const;
  QRect CharacterRect(qsizetype offset) const;
  // Scrolls so that the character at this offset is in view.
  void ScrollToOffset(qsizetype offset);

  QSize sizeHint() const override { return {200, 100}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  enum class Target { NextChar, PreviousChar, NextLine, PreviousLine, LineStart, LineEnd, DocumentStart,
                      DocumentEnd, NextPage, PreviousPage, NextWord, PreviousWord };

  void Appended(qsizetype from);
  void IndexLinesFrom(qsizetype from);
  void Reindex(int fromLine);
  void NoteLength(int line, qsizetype length);
  void ScheduleScrollBars();
  void UpdateScrollBars();
  int VisibleLines() const;
  int ContentWidth() const;
  int TextLeft() const;
  int LineTop(int line) const;
  int Advance(int line, qsizetype offset) const;  // pixels from the line's start to the offset
  qsizetype OffsetInLine(int line, int x) const;
  qsizetype Clamped(qsizetype offset) const;
  qsizetype TargetOf(Target target) const;
  qsizetype LineMoved(int lines) const;
  void PaintLine(QPainter& painter, int line, const QString& shown) const;
  void MoveCaret(qsizetype to, bool extendSelection);
  bool MoveByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  void ReplaceSelection(const QString& with);
  void Copy() const;
  void NotifyCaret();

  QString text_;
  std::vector<qsizetype> lineStarts_{0};  // one entry per line, the first is 0
  int longestLine_ = 0;                    // the line with the most characters
  qsizetype longestLength_ = 0;
  mutable int measuredWidth_ = 0;          // the widest line drawn so far, in pixels
  int lineHeight_ = 1;
  int visibleLines_ = 1;  // whole lines the viewport holds
  int topLine_ = 0;       // the first line in view
  qsizetype anchor_ = 0, caret_ = 0;
  bool locked_ = false;
  bool scrollBarsPending_ = false;
};

}  // namespace ui
