// The text box of several lines: its Text kept exactly, lines drawn from an
// index, selection and copying, typing only when it is not locked.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/Fonts.h"
#include "ui/MultiLineTextBox.h"

namespace {

void Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
}

// The scroll bars follow the text once the burst of appends is over.
void LetTheBoxCatchUp() { QCoreApplication::processEvents(); }

TEST(MultiLineTextBox, AppendingGivesTheSameTextAndLinesAsWritingItWhole) {
  struct Case {
    const char* name;
    QStringList pieces;
  } cases[] = {
      {"whole lines", {"UserID:        1\r\n", "Ime:           Ana\r\n", "***\r\n"}},
      {"a CR LF split between appends", {"UserID:        1\r", "\nIme:           Ana\r\n***", "\r\n"}},
      {"no line break at the end", {"one\r\ntwo", " and more"}},
      {"empty pieces", {"", "a\r\n", "", "\r\n", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    ui::MultiLineTextBox appended(&parent), written(&parent);
    appended.SetText("old text\r\n");
    appended.SetText("");
    for (const QString& piece : c.pieces) appended.AppendText(piece);
    written.SetText(c.pieces.join(""));
    EXPECT_EQ(appended.Text(), c.pieces.join(""));
    EXPECT_EQ(appended.toPlainText(), written.toPlainText());
    ASSERT_EQ(appended.LineCount(), written.LineCount());
    for (int line = 0; line < written.LineCount(); ++line) EXPECT_EQ(appended.LineText(line), written.LineText(line));
  }
}

TEST(MultiLineTextBox, LinesEndAtLineFeedsAndDrawNoCarriageReturn) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.SetText("Ime:           Ana\r\n\r\nlast");
  ASSERT_EQ(box.LineCount(), 3);
  EXPECT_EQ(box.LineText(0), "Ime:           Ana");
  EXPECT_EQ(box.LineText(1), "");
  EXPECT_EQ(box.LineText(2), "last");
  EXPECT_EQ(box.LineEnd(0), 18);
  EXPECT_EQ(box.LineStart(1), 20);
  EXPECT_EQ(box.LineOf(19), 0);
  EXPECT_EQ(box.LineOf(20), 1);
}

TEST(MultiLineTextBox, ScrollBarsReachTheLastLineAndTheLongestLine) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.setFont(ui::DesignFont("Courier New", 8.25));
  box.resize(300, 200);
  parent.show();
  for (int i = 0; i < 1000; ++i) box.AppendText(QString("line %1\r\n").arg(i));
  box.AppendText(QString(200, 'x'));
  LetTheBoxCatchUp();
  QScrollBar* v = box.verticalScrollBar();
  EXPECT_EQ(v->maximum(), box.LineCount() - v->pageStep());
  EXPECT_EQ(box.LineCount(), 1001);
  const int longest = QFontMetrics(box.font()).horizontalAdvance(QString(200, 'x'));
  EXPECT_GE(box.horizontalScrollBar()->maximum() + box.viewport()->width(), longest);
  // Ctrl+End goes to the last line and shows it.
  box.setFocus();
  Press(box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box.CaretPosition(), box.Text().size());
  EXPECT_EQ(v->value(), v->maximum());
  parent.hide();
}

TEST(MultiLineTextBox, ALockedBoxCanBeSelectedAndCopiedButNotTypedInto) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.SetLocked(true);
  box.SetText("Ime:           Ana\r\nTelefon:       \r\n");
  Press(box, Qt::Key_X, Qt::NoModifier, "x");
  Press(box, Qt::Key_Return);
  Press(box, Qt::Key_Delete);
  EXPECT_EQ(box.Text(), "Ime:           Ana\r\nTelefon:       \r\n");

  Press(box, Qt::Key_Down, Qt::ShiftModifier);  // from the start: the whole first line and its break
  EXPECT_EQ(box.SelectedText(), "Ime:           Ana\n");
  Press(box, Qt::Key_A, Qt::ControlModifier);
  Press(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ime:           Ana\nTelefon:       \n");
}

void Mouse(QWidget* viewport, QEvent::Type type, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(viewport, &event);
}

TEST(MultiLineTextBox, TheMouseSelectsFromWhereItIsPressedToWhereItIsReleased) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.setFont(ui::DesignFont("Courier New", 8.25));
  box.resize(300, 200);
  box.SetLocked(true);
  box.SetText("UserID:        1\r\nUsername:      mmarkovic\r\n");
  parent.show();
  // Just right of a character's left edge: the boundary before it.
  const auto before = [&](qsizetype offset) { return box.CharacterRect(offset).topLeft() + QPoint(1, 2); };
  const QPoint start = before(15), end = before(box.Text().indexOf("arkovic"));
  Mouse(box.viewport(), QEvent::MouseButtonPress, start);
  Mouse(box.viewport(), QEvent::MouseMove, end);
  Mouse(box.viewport(), QEvent::MouseButtonRelease, end);
  EXPECT_EQ(box.SelectedText(), "1\nUsername:      mm");
  QMouseEvent twice(QEvent::MouseButtonDblClick, end, box.viewport()->mapToGlobal(end), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &twice);
  EXPECT_EQ(box.SelectedText(), "mmarkovic");
  parent.hide();
}

TEST(MultiLineTextBox, AnUnlockedBoxTakesTypingWithLineBreaksAsCrLf) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.SetText("ab");
  Press(box, Qt::Key_End);
  Press(box, Qt::Key_C, Qt::NoModifier, "c");
  Press(box, Qt::Key_Return);
  Press(box, Qt::Key_D, Qt::NoModifier, "d");
  EXPECT_EQ(box.Text(), "abc\r\nd");
  Press(box, Qt::Key_Backspace);
  Press(box, Qt::Key_Backspace);  // the line break goes as one
  EXPECT_EQ(box.Text(), "abc");
  EXPECT_EQ(box.LineCount(), 1);
}

TEST(MultiLineTextBox, AScreenReaderReadsTheTextAndKnowsItIsReadOnly) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.SetLocked(true);
  box.SetText("Ime:           Ana\r\n");
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
  ASSERT_NE(accessible, nullptr);
  EXPECT_TRUE(accessible->state().readOnly);
  EXPECT_TRUE(accessible->state().multiLine);
  ASSERT_NE(accessible->textInterface(), nullptr);
  EXPECT_EQ(accessible->textInterface()->text(0, 3), "Ime");
  EXPECT_EQ(accessible->textInterface()->characterCount(), box.Text().size());
}

}  // namespace
