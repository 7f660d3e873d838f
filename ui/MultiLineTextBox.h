#pragma once

#include <QAbstractScrollArea>
#include <QString>
#include <algorithm>
#include <string>
#include <string_view>

#include "ui/Utf8Lines.h"

class QPainter;

namespace ui {

// A text box of several lines with both scroll bars. Its Text is kept
// exactly as the program wrote it, line breaks as CR LF included; a line
// ends at LF, and the CR before it is not drawn.
//
// The text is kept as UTF-8, the form the data comes in, with the line
// starts recorded as lines are appended (see Utf8Lines), and the box draws
// only the lines in view, so appending costs only the length of what is
// appended however long the text has grown, and a text of millions of lines
// takes little more memory than its bytes. A locked box can be selected and
// copied but not typed into.
//
// Offsets in this interface count UTF-16 units, as Text() and screen readers
// do; a selection never ends inside a character.
class MultiLineTextBox : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit MultiLineTextBox(QWidget* parent);

  QString Text() const { return text_.Text(); }
  void SetText(const QString& text);
  // The same Text as SetText(Text() + more), without rewriting what is
  // there; the caret, the selection and the view stay where they are.
  void AppendText(const QString& more);
  // The same as AppendText(QString::fromUtf8(more)), without the string in between.
  void AppendUtf8(std::string_view more);

  // Lets a writer put UTF-8 straight into the box's text, with no string of
  // its own in between: while the Appender lives, append to Bytes() (and only
  // append, and touch the box no other way); when it ends, the box takes in
  // what was added as one AppendUtf8.
  class Appender {
   public:
    explicit Appender(MultiLineTextBox& box);
    ~Appender();
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;
    std::string& Bytes() noexcept { return bytes_; }

   private:
    MultiLineTextBox& box_;
    qsizetype from_;
    int firstLine_;
    std::string& bytes_;
  };

  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  // The text as shown: one '\n' between lines.
  QString toPlainText() const;
  qsizetype TextLength() const { return text_.Utf16Size(); }  // Text().size(), without making the text
  QString TextBetween(qsizetype start, qsizetype end) const;  // Text().mid(start, end - start)
  qsizetype Utf8Size() const { return text_.Size(); }         // the text's size in bytes as UTF-8

  // The selection as offsets into Text(); start == end when nothing is selected.
  qsizetype SelectionStart() const { return text_.Utf16Of(SelectionFrom()); }
  qsizetype SelectionEnd() const { return text_.Utf16Of(SelectionTo()); }
  QString SelectedText() const;  // as shown, '\n' between lines
  void Select(qsizetype anchor, qsizetype caret);
  void SelectAll() { SelectBytes(0, text_.Size()); }
  qsizetype CaretPosition() const { return text_.Utf16Of(caret_); }

  int LineCount() const { return text_.LineCount(); }
  QString LineText(int line) const;  // without its line break
  // The first character of a line, and the offset just past its last shown
  // character (before its CR LF).
  qsizetype LineStart(int line) const { return text_.Utf16Of(text_.LineStart(line)); }
  qsizetype LineEnd(int line) const { return text_.Utf16Of(text_.LineEnd(line)); }
  int LineOf(qsizetype offset) const { return text_.LineOf(text_.OffsetOfUtf16(offset)); }

  // Geometry in the viewport's coordinates, for the mouse and screen readers.
  qsizetype OffsetAt(const QPoint& viewportPoint) const { return text_.Utf16Of(ByteAt(viewportPoint)); }
  QRect CharacterRect(qsizetype offset) const { return ByteRect(text_.OffsetOfUtf16(offset)); }
  // Scrolls so that the character at this offset is in view.
  void ScrollToOffset(qsizetype offset) { ScrollToByte(text_.OffsetOfUtf16(offset)); }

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

  // Below, offsets are bytes of the UTF-8 text, always at a character's start.
  qsizetype SelectionFrom() const { return std::min(anchor_, caret_); }
  qsizetype SelectionTo() const { return std::max(anchor_, caret_); }
  void SelectBytes(qsizetype anchor, qsizetype caret);
  void Appended(qsizetype from, int firstTouched);
  void Retext(const std::string& utf8);
  void ScheduleScrollBars();
  void UpdateScrollBars();
  int VisibleLines() const;
  int ContentWidth() const;
  int TextLeft() const;
  int LineTop(int line) const;
  int Advance(int line, qsizetype offset) const;  // pixels from the line's start to the offset
  qsizetype ByteAt(const QPoint& viewportPoint) const;
  QRect ByteRect(qsizetype offset) const;
  void ScrollToByte(qsizetype offset);
  qsizetype OffsetInLine(int line, int x) const;
  qsizetype Clamped(qsizetype offset) const;
  qsizetype TargetOf(Target target) const;
  qsizetype LineMoved(int lines) const;
  bool IsWordCharacterAt(qsizetype offset) const;
  void PaintLine(QPainter& painter, int line, const QString& shown) const;
  void MoveCaret(qsizetype to, bool extendSelection);
  bool MoveByKey(QKeyEvent* event);
  bool EditByKey(QKeyEvent* event);
  void ReplaceSelection(const QString& with);
  void Copy() const;
  void NotifyCaret();

  Utf8Lines text_;
  mutable int measuredWidth_ = 0;  // the widest line drawn so far, in pixels
  int lineHeight_ = 1;
  int visibleLines_ = 1;  // whole lines the viewport holds
  int topLine_ = 0;       // the first line in view
  qsizetype anchor_ = 0, caret_ = 0;
  bool locked_ = false;
  bool scrollBarsPending_ = false;
};

}  // namespace ui
