/*
 * Draws and edits a text of many lines held as UTF-8, with the caret and the selection's fixed
 * end, the anchor, kept as byte offsets. Keys, mouse and menu are turned into a target offset or a
 * replacement, which goes through MoveCaret, SelectBytes or ReplaceSelection; these also scroll to
 * the caret and report it to screen readers. An edit rebuilds the whole text, while an append
 * extends it in place and lets the scroll bars catch up from the event loop. Select, TextBetween
 * and the accessible interface count in UTF-16 units, so offsets are converted there.
 */
#include "ui/MultiLineTextBox.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace ui {

namespace {

constexpr int kLeftMargin = 3;
constexpr int kTopMargin = 1;

// Folds CR LF pairs alone; a lone CR stays in the text.
QString Shown(QString text) {
  text.replace("\r\n", "\n");
  return text;
}

// Line breaks typed or pasted become CR LF, as the program writes them.
QString WithCrLf(QString text) {
  // Folding to LF first keeps an existing CR LF from turning into CR CR LF: "a\r\nb\nc" becomes
  // "a\nb\nc" and then "a\r\nb\r\nc".
  text.replace("\r\n", "\n");
  text.replace('\n', "\r\n");
  return text;
}

bool IsWordCharacter(char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); }

// The box as a screen reader sees it: an editable (or read-only) text of
// several lines, its caret and its selection. Offsets are those of Text().
class MultiLineTextBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MultiLineTextBoxAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

  // Qt reaches the text interface through this cast. The static_cast must come before the pointer
  // turns into void*, because the second base class lies at another address than the object's
  // start.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.readOnly = Box()->Locked();
    s.editable = !Box()->Locked();
    s.selectableText = true;
    return s;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return Box()->Text();
    return QAccessibleWidget::text(t);
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || selectionCount() == 0) return;
    *start = static_cast<int>(Box()->SelectionStart());
    *end = static_cast<int>(Box()->SelectionEnd());
  }
  int selectionCount() const override { return Box()->SelectionStart() == Box()->SelectionEnd() ? 0 : 1; }
  void addSelection(int start, int end) override { Box()->Select(start, end); }
  // Collapses the selection onto the caret, so the caret stays where it is.
  void removeSelection(int) override { Box()->Select(Box()->CaretPosition(), Box()->CaretPosition()); }
  void setSelection(int, int start, int end) override { Box()->Select(start, end); }
  int cursorPosition() const override { return static_cast<int>(Box()->CaretPosition()); }
  void setCursorPosition(int position) override { Box()->Select(position, position); }
  QString text(int start, int end) const override { return Box()->TextBetween(start, end); }
  int characterCount() const override { return static_cast<int>(Box()->TextLength()); }
  // Accessibility works in screen coordinates while the box works in those of its viewport, so
  // this maps outwards and offsetAtPoint maps back.
  QRect characterRect(int offset) const override {
    const QRect r = Box()->CharacterRect(offset);
    return QRect(Box()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(Box()->OffsetAt(Box()->viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int) override { Box()->ScrollToOffset(start); }
  // Reports the whole text as one run without attributes, whatever offset is asked for.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return QString();
  }

 private:
  MultiLineTextBox* Box() const { return static_cast<MultiLineTextBox*>(widget()); }
};

// Returning null leaves objects of other classes to the other factories.
QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
  if (className == QLatin1String("ui::MultiLineTextBox") && object && object->isWidgetType())
    return new MultiLineTextBoxAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QAbstractScrollArea(parent) {
  // A static local runs its initializer once, so the factory is installed with the first box and
  // not again for later ones.
  static const bool accessibleInstalled = [] {
    QAccessible::installFactory(&AccessibleFor);
    return true;
  }();
  (void)accessibleInstalled;
  // With both bars always shown, a new range does not change the viewport's size, so updating the
  // bars cannot set off another resize.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // At least 1, because rows are found by dividing by this height.
  lineHeight_ = std::max(1, QFontMetrics(font()).lineSpacing());
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) { topLine_ = top; });
  UpdateScrollBars();
}

void MultiLineTextBox::SetText(const QString& text) {
  Retext(text.toStdString());
  anchor_ = caret_ = 0;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

// A new text in place of the old; the view is left where it was.
void MultiLineTextBox::Retext(const std::string& utf8) {
  // The caret and anchor still hold offsets into the old text here, so a caller has to set both
  // afterwards, as SetText and ReplaceSelection do.
  text_.Clear();
  text_.Append(utf8);
  measuredWidth_ = 0;
  ScheduleScrollBars();
  viewport()->update();
}

void MultiLineTextBox::AppendText(const QString& more) { AppendUtf8(more.toStdString()); }

void MultiLineTextBox::AppendUtf8(std::string_view more) {
  if (more.empty()) return;
  Appender appender(*this);
  appender.Bytes().append(more);
}

// Remembers the size and the last line from before the append, so that the destructor can tell
// what was added. That last line counts as touched because new bytes may continue it: with three
// lines, firstLine_ is 2. The box must outlive the appender.
MultiLineTextBox::Appender::Appender(MultiLineTextBox& box)
    : box_(box), from_(box.text_.Size()), firstLine_(box.LineCount() - 1), bytes_(box.text_.BeginAppend()) {}

MultiLineTextBox::Appender::~Appender() {
  // The append is closed before the size is compared; an appender that received nothing leaves the
  // view alone.
  box_.text_.EndAppend();
  if (box_.text_.Size() > from_) box_.Appended(from_, firstLine_);
}

// The lines were indexed as they came; the view follows.
void MultiLineTextBox::Appended(qsizetype from, int firstTouched) {
  if (!scrollBarsPending_) ScheduleScrollBars();
  // Lines below the view need no painting, only a longer scroll bar.
  if (firstTouched <= topLine_ + visibleLines_ && isVisible()) viewport()->update();
  // The added text is decoded only while an assistive client is active, which keeps frequent
  // appends cheap.
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(text_.Utf16Of(from)), text_.Text(from, text_.Size()));
    QAccessible::updateAccessibility(&inserted);
  }
}

// A locked box still takes the focus, moves its caret, selects and copies; only changes by the
// user are refused. SetText and the appends do not look at this flag.
void MultiLineTextBox::SetLocked(bool locked) {
  locked_ = locked;
  setAttribute(Qt::WA_InputMethodEnabled, !locked);
}

QString MultiLineTextBox::toPlainText() const { return Shown(Text()); }

QString MultiLineTextBox::TextBetween(qsizetype start, qsizetype end) const {
  return text_.Text(text_.OffsetOfUtf16(start), text_.OffsetOfUtf16(end));
}

QString MultiLineTextBox::SelectedText() const { return Shown(text_.Text(SelectionFrom(), SelectionTo())); }

void MultiLineTextBox::Select(qsizetype anchor, qsizetype caret) {
  // In "é1" the UTF-16 offset 1 becomes byte offset 2, since é takes two bytes in UTF-8.
  SelectBytes(text_.OffsetOfUtf16(anchor), text_.OffsetOfUtf16(caret));
}

void MultiLineTextBox::SelectBytes(qsizetype anchor, qsizetype caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  ScrollToByte(caret_);
  viewport()->update();
  NotifyCaret();
}

QString MultiLineTextBox::LineText(int line) const {
  return DecodeUtf8(text_.Line(line));
}

qsizetype MultiLineTextBox::ByteAt(const QPoint& viewportPoint) const {
  const int row = (viewportPoint.y() - kTopMargin) / lineHeight_;
  // Division rounds towards zero, so a point just above the text would give row 0: with a line
  // height of 16, y = -5 yields -6 / 16 = 0. The separate -1 picks the line above the view
  // instead, which lets a drag past the top edge scroll upwards.
  const int line = std::clamp(verticalScrollBar()->value() + (viewportPoint.y() < kTopMargin ? -1 : row), 0,
                              LineCount() - 1);
  return OffsetInLine(line, viewportPoint.x() - TextLeft());
}

QRect MultiLineTextBox::ByteRect(qsizetype offset) const {
  const qsizetype at = Clamped(offset);
  const int line = text_.LineOf(at);
  const QFontMetrics metrics(font());
  // At a line's end there is no character to measure, so the rectangle takes the width of a space.
  const int width = at < text_.LineEnd(line) ? metrics.horizontalAdvance(text_.Text(at, text_.NextCodePoint(at)))
                                             : metrics.horizontalAdvance(' ');
  return QRect(TextLeft() + Advance(line, at), LineTop(line), width, lineHeight_);
}

void MultiLineTextBox::ScrollToByte(qsizetype offset) {
  // A scroll bar limits its value to its range. After an append or edit the range may still be
  // that of the old text, so it is brought up to date before scrolling.
  if (scrollBarsPending_) UpdateScrollBars();
  const int line = text_.LineOf(Clamped(offset));
  QScrollBar* v = verticalScrollBar();
  if (line < v->value()) v->setValue(line);
  if (line >= v->value() + VisibleLines()) v->setValue(line - VisibleLines() + 1);
  QScrollBar* h = horizontalScrollBar();
  const int x = Advance(line, Clamped(offset));
  // Both margins are left out to agree with ContentWidth. The end of the widest line then needs
  // its width + 6 - the viewport's width, which is just the range's maximum.
  const int room = viewport()->width() - 2 * kLeftMargin;
  if (x < h->value()) h->setValue(x);
  if (x > h->value() + room) h->setValue(x - room);
}

// --- the scroll bars ---

// The scroll bars follow the text once per burst of appends, not per line.
void MultiLineTextBox::ScheduleScrollBars() {
  if (scrollBarsPending_) return;
  scrollBarsPending_ = true;
  // Queued, the update runs once control is back in the event loop, and it is dropped if the box
  // is destroyed first. The flag is tested again because ScrollToByte or a resize may have updated
  // the bars meanwhile.
  QMetaObject::invokeMethod(
      this, [this] { if (scrollBarsPending_) UpdateScrollBars(); }, Qt::QueuedConnection);
}

void MultiLineTextBox::UpdateScrollBars() {
  scrollBarsPending_ = false;
  // The count is also kept in visibleLines_, from which Appended judges whether new lines fall
  // within the view.
  const int visible = visibleLines_ = VisibleLines();
  QScrollBar* v = verticalScrollBar();
  // The vertical bar counts lines and the horizontal one pixels. With 100 lines and 20 visible the
  // range is 0 to 80, so the last line can reach the bottom row but not scroll beyond it.
  v->setRange(0, std::max(0, LineCount() - visible));
  v->setPageStep(visible);
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  const int room = std::max(1, viewport()->width());
  h->setRange(0, std::max(0, ContentWidth() - room));
  h->setPageStep(room);
  h->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
}

// Counts whole rows only: a height of 100 with lines of 16 gives 99 / 16 = 6. At least 1, so that
// paging moves even in a very low box.
int MultiLineTextBox::VisibleLines() const { return std::max(1, (viewport()->height() - kTopMargin) / lineHeight_); }

int MultiLineTextBox::ContentWidth() const {
  // The line with the most characters is the widest in a fixed-width font;
  // lines drawn so far widen it for any other font.
  const int longest = QFontMetrics(font()).horizontalAdvance(LineText(text_.LongestLine()));
  return std::max(longest, measuredWidth_) + 2 * kLeftMargin;
}

int MultiLineTextBox::TextLeft() const { return kLeftMargin - horizontalScrollBar()->value(); }

int MultiLineTextBox::LineTop(int line) const { return kTopMargin + (line - verticalScrollBar()->value()) * lineHeight_; }

int MultiLineTextBox::Advance(int line, qsizetype offset) const {
  const qsizetype start = text_.LineStart(line);
  // An offset before the line's start is raised to it and measures as zero.
  return QFontMetrics(font()).horizontalAdvance(text_.Text(start, std::max(start, offset)));
}

// The offset nearest to x pixels from the line's start. Widths are measured
// over whole prefixes, as the line is drawn, so fractional advances add up
// the same way; a binary search keeps long lines quick.
qsizetype MultiLineTextBox::OffsetInLine(int line, int x) const {
  const QFontMetrics metrics(font());
  const std::string_view bytes = text_.Line(line);
  const QString shown = DecodeUtf8(bytes);
  const auto width = [&](qsizetype length) { return metrics.horizontalAdvance(shown, static_cast<int>(length)); };
  qsizetype low = 0, high = shown.size();  // the longest prefix no wider than x lies in [low, high]
  while (low < high) {
    // Rounds up so that the range shrinks on each pass. With low 3 and high 4, rounding down would
    // try 3 again and never end.
    const qsizetype middle = (low + high + 1) / 2;
    if (width(middle) <= x) low = middle;
    else high = middle - 1;
  }
  // Chooses the nearer side of the character under x. If 3 units are 30 pixels wide and 4 are 40,
  // x = 36 goes to 4, while x = 35 is a tie and stays at 3.
  if (low < shown.size() && x - width(low) > width(low + 1) - x) ++low;
  // The search counts UTF-16 units of the decoded line, which are turned back into bytes before
  // the line's start is added.
  return text_.LineStart(line) + static_cast<qsizetype>(Utf8OffsetOfUtf16(bytes, low));
}

// An offset the caret may stand at: never inside a CR LF or a character.
qsizetype MultiLineTextBox::Clamped(qsizetype offset) const {
  // Limits the offset to the text, then pulls it back in front of the line break, then to the
  // start of its character. In "ab\r\nc" offset 3, between CR and LF, becomes 2.
  qsizetype at = std::clamp<qsizetype>(offset, 0, text_.Size());
  const int line = text_.LineOf(at);
  at = std::min(at, text_.LineEnd(line));
  return text_.CodePointStart(at);
}

// --- painting ---

void MultiLineTextBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics(font());
  const int first = verticalScrollBar()->value();
  // The extra row covers a line that is only partly visible at the bottom.
  const int last = std::min(LineCount() - 1, first + viewport()->height() / lineHeight_ + 1);
  const int widest = measuredWidth_;
  for (int line = first; line <= last; ++line) {
    const QString shown = LineText(line);
    measuredWidth_ = std::max(measuredWidth_, metrics.horizontalAdvance(shown));
    PaintLine(painter, line, shown);
  }
  if (hasFocus()) {
    const int line = text_.LineOf(caret_);
    if (line >= first && line <= last)
      painter.fillRect(TextLeft() + Advance(line, caret_), LineTop(line), 1, lineHeight_, palette().text());
  }
  // A line wider than those seen before needs a longer horizontal bar. The update is scheduled,
  // not made here, so that the bars do not move in the middle of painting.
  if (measuredWidth_ > widest) ScheduleScrollBars();
}

// Draws the line in the normal colour, then fills the selected part and draws the same whole line
// again, clipped to it. Drawing just the selected characters on their own could shift them against
// the text beneath.
void MultiLineTextBox::PaintLine(QPainter& painter, int line, const QString& shown) const {
  const QFontMetrics metrics(font());
  const int top = LineTop(line), baseline = top + metrics.ascent();
  const QPalette::ColorGroup group = isEnabled() ? (hasFocus() ? QPalette::Active : QPalette::Inactive)
                                                 : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::Text));
  painter.drawText(TextLeft(), baseline, shown);

  const qsizetype start = text_.LineStart(line), end = text_.LineEnd(line);
  const qsizetype from = std::max(SelectionFrom(), start), to = std::min(SelectionTo(), end);
  // A selected line break is shown as a strip one space wide. When a selection runs from the end
  // of one line to the start of the next, from equals to on the first line, and this strip is all
  // that marks it.
  const bool breakSelected = SelectionTo() > end && SelectionFrom() <= end && line < LineCount() - 1;
  if (from > to || (from == to && !breakSelected)) return;
  const std::string_view bytes = text_.Line(line);
  // Turns a byte offset into the matching prefix of the decoded line, so the highlight's edges are
  // measured as the caret's place is.
  const auto shownUpTo = [&](qsizetype offset) {
    return shown.left(Utf16Length(bytes.substr(0, static_cast<std::size_t>(offset - start))));
  };
  const int left = TextLeft() + metrics.horizontalAdvance(shownUpTo(from));
  const int right = TextLeft() + metrics.horizontalAdvance(shownUpTo(to)) +
                    (breakSelected ? metrics.horizontalAdvance(' ') : 0);
  const QRect selected(left, top, right - left, lineHeight_);
  painter.fillRect(selected, palette().brush(group, QPalette::Highlight));
  painter.save();
  painter.setClipRect(selected);
  painter.setPen(palette().color(group, QPalette::HighlightedText));
  painter.drawText(TextLeft(), baseline, shown);
  painter.restore();
}

void MultiLineTextBox::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The number of visible lines and the room across both depend on the viewport's size.
  UpdateScrollBars();
}

void MultiLineTextBox::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  UpdateScrollBars();
}

void MultiLineTextBox::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    lineHeight_ = std::max(1, QFontMetrics(font()).lineSpacing());
    // Widths measured in the old font no longer count; painting gathers them anew.
    measuredWidth_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

// --- the caret, the selection and the keyboard ---

bool MultiLineTextBox::IsWordCharacterAt(qsizetype offset) const {
  return IsWordCharacter(text_.CodePointAt(offset));
}

// Works out where a movement would lead without moving anything, so both caret movement and the
// Delete and Backspace keys can use it.
qsizetype MultiLineTextBox::TargetOf(Target target) const {
  const int line = text_.LineOf(caret_);
  switch (target) {
    case Target::NextChar:
      // From the end of a line the caret steps over the whole line break to the next line's start;
      // on the last line it stays.
      if (caret_ == text_.LineEnd(line)) return line + 1 < LineCount() ? text_.LineStart(line + 1) : caret_;
      return Clamped(text_.NextCodePoint(caret_));
    case Target::PreviousChar:
      if (caret_ == text_.LineStart(line)) return line > 0 ? text_.LineEnd(line - 1) : caret_;
      return Clamped(text_.PreviousCodePoint(caret_));
    case Target::NextLine: return LineMoved(1);
    case Target::PreviousLine: return LineMoved(-1);
    case Target::LineStart: return text_.LineStart(line);
    case Target::LineEnd: return text_.LineEnd(line);
    case Target::DocumentStart: return 0;
    case Target::DocumentEnd: return text_.Size();
    case Target::NextPage: return LineMoved(VisibleLines());
    case Target::PreviousPage: return LineMoved(-VisibleLines());
    case Target::NextWord: {
      // Passes the rest of the current word, then the gap after it, across line breaks too. In
      // "foo  bar" the caret goes from 1 to 5.
      qsizetype at = caret_;
      while (at < text_.Size() && IsWordCharacterAt(at)) at = text_.NextCodePoint(at);
      while (at < text_.Size() && !IsWordCharacterAt(at)) at = text_.NextCodePoint(at);
      return Clamped(at);
    }
    case Target::PreviousWord: {
      // The mirror of NextWord: first the gap before the caret, then the word before that. In "foo
      // bar" it goes from 8 to 5, and from 5 to 0.
      qsizetype at = caret_;
      while (at > 0 && !IsWordCharacterAt(text_.PreviousCodePoint(at))) at = text_.PreviousCodePoint(at);
      while (at > 0 && IsWordCharacterAt(text_.PreviousCodePoint(at))) at = text_.PreviousCodePoint(at);
      return Clamped(at);
    }
  }
  return caret_;
}

// The caret moved up or down by whole lines, keeping its place across.
qsizetype MultiLineTextBox::LineMoved(int lines) const {
  const int line = text_.LineOf(caret_);
  // Beyond the first or last line the movement stops at that line, so a page step near either end
  // is simply shorter.
  const int to = std::clamp(line + lines, 0, LineCount() - 1);
  return OffsetInLine(to, Advance(line, caret_));
}

void MultiLineTextBox::MoveCaret(qsizetype to, bool extendSelection) {
  caret_ = Clamped(to);
  // When extending, the anchor stays and the selection spans from it to the new caret; otherwise
  // the two meet and nothing is selected.
  if (!extendSelection) anchor_ = caret_;
  ScrollToByte(caret_);
  viewport()->update();
  NotifyCaret();
}

bool MultiLineTextBox::MoveByKey(QKeyEvent* event) {
  struct KeyMove {
    QKeySequence::StandardKey move, select;
    Target target;
  };
  // Each row pairs the plain key with the one that extends the selection. Standard keys follow the
  // platform's own bindings, so no key codes appear here.
  static const KeyMove moves[] = {
      {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Target::NextChar},
      {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Target::PreviousChar},
      {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Target::NextLine},
      {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Target::PreviousLine},
      {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Target::LineStart},
      {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Target::LineEnd},
      {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Target::DocumentStart},
      {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Target::DocumentEnd},
      {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Target::NextPage},
      {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Target::PreviousPage},
      {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Target::NextWord},
      {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Target::PreviousWord},
  };
  for (const KeyMove& m : moves) {
    if (event->matches(m.select)) {
      MoveCaret(TargetOf(m.target), true);
      return true;
    }
    if (event->matches(m.move)) {
      // An arrow across a selection lands at its near end, as text boxes do.
      if (anchor_ != caret_ && m.target == Target::PreviousChar) MoveCaret(SelectionFrom(), false);
      else if (anchor_ != caret_ && m.target == Target::NextChar) MoveCaret(SelectionTo(), false);
      else MoveCaret(TargetOf(m.target), false);
      return true;
    }
  }
  return false;
}

bool MultiLineTextBox::EditByKey(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cut)) {
    Copy();
    ReplaceSelection(QString());
  } else if (event->matches(QKeySequence::Paste)) {
    ReplaceSelection(WithCrLf(QGuiApplication::clipboard()->text()));
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    ReplaceSelection("\r\n");
  } else if (event->matches(QKeySequence::Delete) || event->key() == Qt::Key_Backspace) {
    // With nothing selected, the anchor is moved to the neighbouring position so that the
    // replacement below removes what lies between. A CR LF goes as a whole, as TargetOf steps over
    // it; at the text's start Backspace finds no neighbour and removes nothing.
    if (anchor_ == caret_) {
      const qsizetype other =
          TargetOf(event->key() == Qt::Key_Backspace ? Target::PreviousChar : Target::NextChar);
      anchor_ = other;
    }
    ReplaceSelection(QString());
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    // Control characters, such as the one Escape carries, fail the print test and are left to the
    // base class.
    ReplaceSelection(event->text());
  } else {
    return false;
  }
  return true;
}

// Typing is rare and the texts typed into are short, so the text is simply made again.
void MultiLineTextBox::ReplaceSelection(const QString& with) {
  // Read before Retext, since the selection's offsets belong to the old text.
  const qsizetype start = SelectionFrom();
  const std::string inserted = with.toStdString();
  std::string utf8 = text_.Bytes(0, text_.Size());
  utf8.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionTo() - start), inserted);
  Retext(utf8);
  // The caret ends up behind the insertion, counted in bytes: "abc" put in at 2 leaves it at 5,
  // "é" at 4.
  anchor_ = caret_ = Clamped(start + static_cast<qsizetype>(inserted.size()));
  ScrollToByte(caret_);
  NotifyCaret();
}

void MultiLineTextBox::Copy() const {
  // Without a selection the clipboard keeps what it holds.
  if (anchor_ != caret_) QGuiApplication::clipboard()->setText(SelectedText());
}

void MultiLineTextBox::NotifyCaret() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent moved(this, static_cast<int>(CaretPosition()));
  QAccessible::updateAccessibility(&moved);
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event) {
  // The order matters for a locked box: selecting, copying and moving are tried first and work
  // there too, while EditByKey is reached only when unlocked. A key that none of them takes goes
  // to the base class.
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (!MoveByKey(event) && (locked_ || !EditByKey(event))) {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void MultiLineTextBox::inputMethodEvent(QInputMethodEvent* event) {
  // Text still being composed is not inserted; only what the input method commits is.
  if (!locked_ && !event->commitString().isEmpty()) ReplaceSelection(event->commitString());
  event->accept();
}

// --- the mouse ---

void MultiLineTextBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  // Shift keeps the anchor, so the click extends the selection. A plain click sets the anchor from
  // which a drag then selects.
  MoveCaret(ByteAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void MultiLineTextBox::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveCaret(ByteAt(event->position().toPoint()), true);
}

void MultiLineTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Grows outwards from the clicked offset in both directions: in "foo bar" a click at 5 selects 4
  // to 7. With no word character on either side the selection stays empty.
  qsizetype start = ByteAt(event->position().toPoint()), end = start;
  while (start > 0 && IsWordCharacterAt(text_.PreviousCodePoint(start))) start = text_.PreviousCodePoint(start);
  while (end < text_.Size() && IsWordCharacterAt(end)) end = text_.NextCodePoint(end);
  SelectBytes(start, end);
}

void MultiLineTextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = anchor_ != caret_;
  // A locked box offers no Cut or Paste, so its menu holds Copy and Select All.
  if (!locked_) menu.addAction(tr("Cu&t"), this, [this] { Copy(); ReplaceSelection(QString()); })->setEnabled(selected);
  menu.addAction(tr("&Copy"), this, [this] { Copy(); })->setEnabled(selected);
  if (!locked_) menu.addAction(tr("&Paste"), this, [this] { ReplaceSelection(WithCrLf(QGuiApplication::clipboard()->text())); });
  menu.addSeparator();
  menu.addAction(tr("Select &All"), this, [this] { SelectAll(); })->setEnabled(text_.Size() > 0);
  menu.exec(event->globalPos());
}

void MultiLineTextBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  // The caret is drawn only with the focus, and the text and selection colours depend on it, so
  // gaining or losing it needs a repaint.
  viewport()->update();
}

void MultiLineTextBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace ui
