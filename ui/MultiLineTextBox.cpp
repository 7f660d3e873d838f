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

QString Shown(QString text) {
  text.replace("\r\n", "\n");
  return text;
}

// Line breaks typed or pasted become CR LF, as the program writes them.
QString WithCrLf(QString text) {
  text.replace("\r\n", "\n");
  text.replace('\n', "\r\n");
  return text;
}

bool IsWordCharacter(QChar c) { return c.isLetterOrNumber() || c == '_'; }

// The box as a screen reader sees it: an editable (or read-only) text of
// several lines, its caret and its selection. Offsets are those of Text().
class MultiLineTextBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit MultiLineTextBoxAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText) {}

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
  void removeSelection(int) override { Box()->Select(Box()->CaretPosition(), Box()->CaretPosition()); }
  void setSelection(int, int start, int end) override { Box()->Select(start, end); }
  int cursorPosition() const override { return static_cast<int>(Box()->CaretPosition()); }
  void setCursorPosition(int position) override { Box()->Select(position, position); }
  QString text(int start, int end) const override { return Box()->Text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(Box()->Text().size()); }
  QRect characterRect(int offset) const override {
    const QRect r = Box()->CharacterRect(offset);
    return QRect(Box()->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return static_cast<int>(Box()->OffsetAt(Box()->viewport()->mapFromGlobal(point)));
  }
  void scrollToSubstring(int start, int) override { Box()->ScrollToOffset(start); }
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return QString();
  }

 private:
  MultiLineTextBox* Box() const { return static_cast<MultiLineTextBox*>(widget()); }
};

QAccessibleInterface* AccessibleFor(const QString& className, QObject* object) {
  if (className == QLatin1String("ui::MultiLineTextBox") && object && object->isWidgetType())
    return new MultiLineTextBoxAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

MultiLineTextBox::MultiLineTextBox(QWidget* parent) : QAbstractScrollArea(parent) {
  static const bool accessibleInstalled = [] {
    QAccessible::installFactory(&AccessibleFor);
    return true;
  }();
  (void)accessibleInstalled;
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled, true);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  lineHeight_ = std::max(1, QFontMetrics(font()).lineSpacing());
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int top) { topLine_ = top; });
  UpdateScrollBars();
}

void MultiLineTextBox::SetText(const QString& text) {
  text_ = text;
  anchor_ = caret_ = 0;
  Reindex(0);
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
}

void MultiLineTextBox::AppendText(const QString& more) {
  if (more.isEmpty()) return;
  const qsizetype from = text_.size();
  text_ += more;
  Appended(from);
}

void MultiLineTextBox::AppendUtf8(std::string_view more) {
  if (more.empty()) return;
  const qsizetype from = text_.size();
  const auto size = static_cast<qsizetype>(more.size());
  // Plain ASCII, the common case, widens straight into the text.
  if (std::all_of(more.begin(), more.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    text_ += QLatin1String(more.data(), size);
  } else {
    text_ += QString::fromUtf8(more.data(), size);
  }
  Appended(from);
}

// Indexes the line breaks from `from` on, in one pass over what was
// appended, and lets the view follow.
void MultiLineTextBox::Appended(qsizetype from) {
  const int firstTouched = LineCount() - 1;
  const QChar* text = text_.constData();
  const qsizetype end = text_.size();
  qsizetype lineStart = lineStarts_.back();
  const auto shownLength = [&](qsizetype lineEnd) {
    return lineEnd - lineStart - (lineEnd > lineStart && text[lineEnd - 1] == u'\r' ? 1 : 0);
  };
  for (qsizetype at = from; at < end; ++at) {
    if (text[at] != u'\n') continue;
    NoteLength(LineCount() - 1, shownLength(at));
    lineStart = at + 1;
    lineStarts_.push_back(lineStart);
  }
  NoteLength(LineCount() - 1, shownLength(end));
  if (!scrollBarsPending_) ScheduleScrollBars();
  // Lines below the view need no painting, only a longer scroll bar.
  if (firstTouched <= topLine_ + visibleLines_ && isVisible()) viewport()->update();
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent inserted(this, static_cast<int>(from), text_.mid(from));
    QAccessible::updateAccessibility(&inserted);
  }
}

void MultiLineTextBox::SetLocked(bool locked) {
  locked_ = locked;
  setAttribute(Qt::WA_InputMethodEnabled, !locked);
}

QString MultiLineTextBox::toPlainText() const { return Shown(text_); }

QString MultiLineTextBox::SelectedText() const { return Shown(text_.mid(SelectionStart(), SelectionEnd() - SelectionStart())); }

void MultiLineTextBox::Select(qsizetype anchor, qsizetype caret) {
  anchor_ = Clamped(anchor);
  caret_ = Clamped(caret);
  ScrollToOffset(caret_);
  viewport()->update();
  NotifyCaret();
}

QString MultiLineTextBox::LineText(int line) const { return text_.mid(LineStart(line), LineEnd(line) - LineStart(line)); }

qsizetype MultiLineTextBox::LineEnd(int line) const {
  const auto next = static_cast<std::size_t>(line) + 1;
  const qsizetype end = next < lineStarts_.size() ? lineStarts_[next] - 1 : text_.size();
  if (end > LineStart(line) && text_[end - 1] == '\r') return end - 1;
  return end;
}

int MultiLineTextBox::LineOf(qsizetype offset) const {
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  return static_cast<int>(after - lineStarts_.begin()) - 1;
}

qsizetype MultiLineTextBox::OffsetAt(const QPoint& viewportPoint) const {
  const int row = (viewportPoint.y() - kTopMargin) / lineHeight_;
  const int line = std::clamp(verticalScrollBar()->value() + (viewportPoint.y() < kTopMargin ? -1 : row), 0,
                              LineCount() - 1);
  return OffsetInLine(line, viewportPoint.x() - TextLeft());
}

QRect MultiLineTextBox::CharacterRect(qsizetype offset) const {
  const qsizetype at = Clamped(offset);
  const int line = LineOf(at);
  const QFontMetrics metrics(font());
  const int width = at < LineEnd(line) ? metrics.horizontalAdvance(text_[at]) : metrics.horizontalAdvance(' ');
  return QRect(TextLeft() + Advance(line, at), LineTop(line), width, lineHeight_);
}

void MultiLineTextBox::ScrollToOffset(qsizetype offset) {
  if (scrollBarsPending_) UpdateScrollBars();
  const int line = LineOf(Clamped(offset));
  QScrollBar* v = verticalScrollBar();
  if (line < v->value()) v->setValue(line);
  if (line >= v->value() + VisibleLines()) v->setValue(line - VisibleLines() + 1);
  QScrollBar* h = horizontalScrollBar();
  const int x = Advance(line, Clamped(offset));
  const int room = viewport()->width() - 2 * kLeftMargin;
  if (x < h->value()) h->setValue(x);
  if (x > h->value() + room) h->setValue(x - room);
}

// --- the line index ---

void MultiLineTextBox::IndexLinesFrom(qsizetype from) {
  for (qsizetype at = text_.indexOf('\n', from); at >= 0; at = text_.indexOf('\n', at + 1))
    lineStarts_.push_back(at + 1);
}

void MultiLineTextBox::Reindex(int fromLine) {
  lineStarts_.resize(static_cast<std::size_t>(fromLine) + 1);
  IndexLinesFrom(lineStarts_.back());
  longestLine_ = 0;
  longestLength_ = 0;
  measuredWidth_ = 0;
  for (int line = 0; line < LineCount(); ++line) NoteLength(line, LineEnd(line) - LineStart(line));
  ScheduleScrollBars();
  viewport()->update();
}

void MultiLineTextBox::NoteLength(int line, qsizetype length) {
  if (length > longestLength_) {
    longestLength_ = length;
    longestLine_ = line;
  }
}

// The scroll bars follow the text once per burst of appends, not per line.
void MultiLineTextBox::ScheduleScrollBars() {
  if (scrollBarsPending_) return;
  scrollBarsPending_ = true;
  QMetaObject::invokeMethod(
      this, [this] { if (scrollBarsPending_) UpdateScrollBars(); }, Qt::QueuedConnection);
}

void MultiLineTextBox::UpdateScrollBars() {
  scrollBarsPending_ = false;
  const int visible = visibleLines_ = VisibleLines();
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, std::max(0, LineCount() - visible));
  v->setPageStep(visible);
  v->setSingleStep(1);
  QScrollBar* h = horizontalScrollBar();
  const int room = std::max(1, viewport()->width());
  h->setRange(0, std::max(0, ContentWidth() - room));
  h->setPageStep(room);
  h->setSingleStep(std::max(1, QFontMetrics(font()).averageCharWidth() * 2));
}

int MultiLineTextBox::VisibleLines() const { return std::max(1, (viewport()->height() - kTopMargin) / lineHeight_); }

int MultiLineTextBox::ContentWidth() const {
  // The line with the most characters is the widest in a fixed-width font;
  // lines drawn so far widen it for any other font.
  const int longest = QFontMetrics(font()).horizontalAdvance(LineText(longestLine_));
  return std::max(longest, measuredWidth_) + 2 * kLeftMargin;
}

int MultiLineTextBox::TextLeft() const { return kLeftMargin - horizontalScrollBar()->value(); }

int MultiLineTextBox::LineTop(int line) const { return kTopMargin + (line - verticalScrollBar()->value()) * lineHeight_; }

int MultiLineTextBox::Advance(int line, qsizetype offset) const {
  return QFontMetrics(font()).horizontalAdvance(text_.mid(LineStart(line), offset - LineStart(line)));
}

// The offset nearest to x pixels from the line's start. Widths are measured
// over whole prefixes, as the line is drawn, so fractional advances add up
// the same way; a binary search keeps long lines quick.
qsizetype MultiLineTextBox::OffsetInLine(int line, int x) const {
  const QFontMetrics metrics(font());
  const QString shown = LineText(line);
  const auto width = [&](qsizetype length) { return metrics.horizontalAdvance(shown, static_cast<int>(length)); };
  qsizetype low = 0, high = shown.size();  // the longest prefix no wider than x lies in [low, high]
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (width(middle) <= x) low = middle;
    else high = middle - 1;
  }
  if (low < shown.size() && x - width(low) > width(low + 1) - x) ++low;
  return LineStart(line) + low;
}

// An offset the caret may stand at: never inside a CR LF or a surrogate pair.
qsizetype MultiLineTextBox::Clamped(qsizetype offset) const {
  qsizetype at = std::clamp<qsizetype>(offset, 0, text_.size());
  const int line = LineOf(at);
  at = std::min(at, LineEnd(line));
  if (at > LineStart(line) && at < text_.size() && text_[at].isLowSurrogate()) --at;
  return at;
}

// --- painting ---

void MultiLineTextBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QFontMetrics metrics(font());
  const int first = verticalScrollBar()->value();
  const int last = std::min(LineCount() - 1, first + viewport()->height() / lineHeight_ + 1);
  const int widest = measuredWidth_;
  for (int line = first; line <= last; ++line) {
    const QString shown = LineText(line);
    measuredWidth_ = std::max(measuredWidth_, metrics.horizontalAdvance(shown));
    PaintLine(painter, line, shown);
  }
  if (hasFocus()) {
    const int line = LineOf(caret_);
    if (line >= first && line <= last)
      painter.fillRect(TextLeft() + Advance(line, caret_), LineTop(line), 1, lineHeight_, palette().text());
  }
  if (measuredWidth_ > widest) ScheduleScrollBars();
}

void MultiLineTextBox::PaintLine(QPainter& painter, int line, const QString& shown) const {
  const QFontMetrics metrics(font());
  const int top = LineTop(line), baseline = top + metrics.ascent();
  const QPalette::ColorGroup group = isEnabled() ? (hasFocus() ? QPalette::Active : QPalette::Inactive)
                                                 : QPalette::Disabled;
  painter.setPen(palette().color(group, QPalette::Text));
  painter.drawText(TextLeft(), baseline, shown);

  const qsizetype start = LineStart(line), end = LineEnd(line);
  const qsizetype from = std::max(SelectionStart(), start), to = std::min(SelectionEnd(), end);
  const bool breakSelected = SelectionEnd() > end && SelectionStart() <= end && line < LineCount() - 1;
  if (from > to || (from == to && !breakSelected)) return;
  const int left = TextLeft() + metrics.horizontalAdvance(shown.left(from - start));
  const int right = TextLeft() + metrics.horizontalAdvance(shown.left(to - start)) +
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
    measuredWidth_ = 0;
    UpdateScrollBars();
    viewport()->update();
  }
}

// --- the caret, the selection and the keyboard ---

qsizetype MultiLineTextBox::TargetOf(Target target) const {
  const int line = LineOf(caret_);
  switch (target) {
    case Target::NextChar:
      if (caret_ == LineEnd(line)) return line + 1 < LineCount() ? LineStart(line + 1) : caret_;
      return Clamped(caret_ + (text_[caret_].isHighSurrogate() ? 2 : 1));
    case Target::PreviousChar:
      if (caret_ == LineStart(line)) return line > 0 ? LineEnd(line - 1) : caret_;
      return Clamped(caret_ - 1);
    case Target::NextLine: return LineMoved(1);
    case Target::PreviousLine: return LineMoved(-1);
    case Target::LineStart: return LineStart(line);
    case Target::LineEnd: return LineEnd(line);
    case Target::DocumentStart: return 0;
    case Target::DocumentEnd: return text_.size();
    case Target::NextPage: return LineMoved(VisibleLines());
    case Target::PreviousPage: return LineMoved(-VisibleLines());
    case Target::NextWord: {
      qsizetype at = caret_;
      while (at < text_.size() && IsWordCharacter(text_[at])) ++at;
      while (at < text_.size() && !IsWordCharacter(text_[at])) ++at;
      return Clamped(at);
    }
    case Target::PreviousWord: {
      qsizetype at = caret_;
      while (at > 0 && !IsWordCharacter(text_[at - 1])) --at;
      while (at > 0 && IsWordCharacter(text_[at - 1])) --at;
      return Clamped(at);
    }
  }
  return caret_;
}

// The caret moved up or down by whole lines, keeping its place across.
qsizetype MultiLineTextBox::LineMoved(int lines) const {
  const int line = LineOf(caret_);
  const int to = std::clamp(line + lines, 0, LineCount() - 1);
  return OffsetInLine(to, Advance(line, caret_));
}

void MultiLineTextBox::MoveCaret(qsizetype to, bool extendSelection) {
  caret_ = Clamped(to);
  if (!extendSelection) anchor_ = caret_;
  ScrollToOffset(caret_);
  viewport()->update();
  NotifyCaret();
}

bool MultiLineTextBox::MoveByKey(QKeyEvent* event) {
  struct KeyMove {
    QKeySequence::StandardKey move, select;
    Target target;
  };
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
      if (anchor_ != caret_ && m.target == Target::PreviousChar) MoveCaret(SelectionStart(), false);
      else if (anchor_ != caret_ && m.target == Target::NextChar) MoveCaret(SelectionEnd(), false);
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
    if (anchor_ == caret_) {
      const qsizetype other =
          TargetOf(event->key() == Qt::Key_Backspace ? Target::PreviousChar : Target::NextChar);
      anchor_ = other;
    }
    ReplaceSelection(QString());
  } else if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
    ReplaceSelection(event->text());
  } else {
    return false;
  }
  return true;
}

void MultiLineTextBox::ReplaceSelection(const QString& with) {
  const qsizetype start = SelectionStart();
  text_.replace(start, SelectionEnd() - start, with);
  Reindex(LineOf(start));
  anchor_ = caret_ = Clamped(start + with.size());
  ScrollToOffset(caret_);
  NotifyCaret();
}

void MultiLineTextBox::Copy() const {
  if (SelectionStart() != SelectionEnd()) QGuiApplication::clipboard()->setText(SelectedText());
}

void MultiLineTextBox::NotifyCaret() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent moved(this, static_cast<int>(caret_));
  QAccessible::updateAccessibility(&moved);
}

void MultiLineTextBox::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    Copy();
  } else if (!MoveByKey(event) && (locked_ || !EditByKey(event))) {
    QAbstractScrollArea::keyPressEvent(event);
  }
}

void MultiLineTextBox::inputMethodEvent(QInputMethodEvent* event) {
  if (!locked_ && !event->commitString().isEmpty()) ReplaceSelection(event->commitString());
  event->accept();
}

// --- the mouse ---

void MultiLineTextBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  MoveCaret(OffsetAt(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void MultiLineTextBox::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveCaret(OffsetAt(event->position().toPoint()), true);
}

void MultiLineTextBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  qsizetype start = OffsetAt(event->position().toPoint()), end = start;
  while (start > 0 && IsWordCharacter(text_[start - 1])) --start;
  while (end < text_.size() && IsWordCharacter(text_[end])) ++end;
  Select(start, end);
}

void MultiLineTextBox::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const bool selected = SelectionStart() != SelectionEnd();
  if (!locked_) menu.addAction(tr("Cu&t"), this, [this] { Copy(); ReplaceSelection(QString()); })->setEnabled(selected);
  menu.addAction(tr("&Copy"), this, [this] { Copy(); })->setEnabled(selected);
  if (!locked_) menu.addAction(tr("&Paste"), this, [this] { ReplaceSelection(WithCrLf(QGuiApplication::clipboard()->text())); });
  menu.addSeparator();
  menu.addAction(tr("Select &All"), this, [this] { SelectAll(); })->setEnabled(!text_.isEmpty());
  menu.exec(event->globalPos());
}

void MultiLineTextBox::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

void MultiLineTextBox::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
}

}  // namespace ui
