// The text box of several lines: its Text kept exactly, lines drawn from an
// index, selection and copying, typing only when it is not locked.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "ui/Fonts.h"
#include "ui/MultiLineTextBox.h"

namespace {

void Press(QWidget& widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(&widget, &press);
}

// The box in chapter 3.2's font and about its size, on screen, so that it
// lays out lines and scroll bars as the window does.
void ShowAtChapterSize(QWidget& parent, ui::MultiLineTextBox& box) {
  box.setFont(ui::DesignFont("Courier New", 8.25));
  box.resize(300, 200);
  parent.show();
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
  ShowAtChapterSize(parent, box);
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

// --- the text kept as UTF-8 ---

// What the box shows of each line, its offsets and the lines they fall in,
// read through the box's interface, against the same text held as a QString.
void ExpectLinesOf(const ui::MultiLineTextBox& box, const QString& text) {
  const QStringList lines = QString(text).replace("\r\n", "\n").split('\n');
  ASSERT_EQ(box.LineCount(), lines.size());
  qsizetype start = 0;
  for (int line = 0; line < box.LineCount(); ++line) {
    SCOPED_TRACE(line);
    ASSERT_EQ(box.LineText(line), lines[line]);
    EXPECT_EQ(box.LineStart(line), start);
    EXPECT_EQ(box.LineEnd(line), start + lines[line].size());
    EXPECT_EQ(box.LineOf(start), line);
    EXPECT_EQ(box.LineOf(start + lines[line].size()), line);
    start = text.indexOf('\n', start);
    start = start < 0 ? text.size() : start + 1;
  }
}

TEST(MultiLineTextBox, LettersOfMoreThanOneByteKeepTheirPlacesAcrossLinesAndAppends) {
  struct Case {
    const char* name;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a letter at each end of a line", {"čabcž\r\n", "đ\r\n", "ć\r\nš"}},
      {"a CR LF split after a letter", {"Prezime:       Đorđević\r", "\nIme:           Čedomir\r\n"}},
      {"only letters of two bytes", {"čćšžđ", "ČĆŠŽĐ\r\n", "\r\nđ"}},
      {"letters of three and four bytes", {"€ ✓\r\n", "𝄞𝄞x\r\n", "end 𝄞"}},
      {"a row at a time", {"Ime:           Žarko\r\nTelefon:       \r\n*****\r\n", "Ime:           Šćepan\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget parent;
    ui::MultiLineTextBox box(&parent);
    std::string whole;
    for (const std::string& piece : c.pieces) {
      box.AppendUtf8(piece);
      whole += piece;
    }
    const QString text = QString::fromStdString(whole);
    EXPECT_EQ(box.Text(), text);
    EXPECT_EQ(box.TextLength(), text.size());
    EXPECT_EQ(box.Utf8Size(), static_cast<qsizetype>(whole.size()));
    EXPECT_EQ(box.TextBetween(1, text.size()), text.mid(1));
    ExpectLinesOf(box, text);
  }
}

// Offsets count UTF-16 units, as Text() and screen readers do; the caret
// steps, selects, deletes and copies whole letters, never a part of one.
TEST(MultiLineTextBox, SelectsCopiesAndDeletesByCharacterNotByByte) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  ShowAtChapterSize(parent, box);
  box.SetText(QString::fromUtf8("čćšžđ\r\nĐorđe Čačić\r\n𝄞x"));
  box.setFocus();
  Press(box, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedText(), QString::fromUtf8("č"));
  EXPECT_EQ(box.SelectionEnd(), 1);
  Press(box, Qt::Key_End, Qt::ShiftModifier);
  Press(box, Qt::Key_Right, Qt::ShiftModifier);  // the line break goes as one
  Press(box, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedText(), QString::fromUtf8("čćšžđ\nĐ"));
  Press(box, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("čćšžđ\nĐ"));

  // A selection asked for inside the four-byte letter does not split it.
  const qsizetype clef = box.Text().indexOf(QString::fromUtf8("𝄞"));
  box.Select(clef + 1, clef + 3);
  EXPECT_EQ(box.SelectedText(), QString::fromUtf8("𝄞x"));
  box.Select(clef, clef);
  Press(box, Qt::Key_Right);
  EXPECT_EQ(box.CaretPosition(), clef + 2);

  // The mouse lands between letters: a double click takes the whole word.
  const QPoint inWord = box.CharacterRect(box.Text().indexOf(QString::fromUtf8("ači"))).center();
  QMouseEvent twice(QEvent::MouseButtonDblClick, inWord, box.viewport()->mapToGlobal(inWord), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(box.viewport(), &twice);
  EXPECT_EQ(box.SelectedText(), QString::fromUtf8("Čačić"));
  EXPECT_EQ(box.CharacterRect(box.SelectionStart()).left(),
            box.CharacterRect(box.LineStart(1)).left() +
                QFontMetrics(box.font()).horizontalAdvance(QString::fromUtf8("Đorđe ")));

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
  ASSERT_NE(accessible->textInterface(), nullptr);
  EXPECT_EQ(accessible->textInterface()->text(1, 4), QString::fromUtf8("ćšž"));
  EXPECT_EQ(accessible->textInterface()->characterCount(), box.Text().size());

  // Unlocked, Backspace and Delete take one letter each.
  box.Select(3, 3);
  Press(box, Qt::Key_Backspace);
  Press(box, Qt::Key_Delete);
  EXPECT_EQ(box.LineText(0), QString::fromUtf8("čćđ"));
  Press(box, Qt::Key_Z, Qt::NoModifier, QString::fromUtf8("ž"));
  EXPECT_EQ(box.LineText(0), QString::fromUtf8("čćžđ"));
  EXPECT_EQ(box.CaretPosition(), 3);
  parent.hide();
}

// Bytes that are not UTF-8 are shown as the replacement character, as
// QString::fromUtf8 reads them, and the offsets still agree with Text().
TEST(MultiLineTextBox, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  const std::string bad = "ok \xC4\r\n\xFF\xFEz \xED\xA0\x80 \xC4\x8D\r\n";
  box.AppendUtf8(bad);
  const QString expected = QString::fromUtf8(bad.data(), static_cast<qsizetype>(bad.size()));
  EXPECT_EQ(box.Text(), expected);
  EXPECT_EQ(box.TextLength(), expected.size());
  ExpectLinesOf(box, expected);

  // A byte-order mark is a character like any other, wherever it stands.
  box.SetText("");
  box.AppendUtf8("\xEF\xBB\xBF" "a\r\n");
  box.AppendUtf8("\xEF\xBB\xBF");
  const QString marks = QChar(0xFEFF) + QString("a\r\n") + QChar(0xFEFF);
  EXPECT_EQ(box.Text(), marks);
  EXPECT_EQ(box.TextLength(), marks.size());
  ExpectLinesOf(box, marks);
}

// Far more text than one block of storage, with lines of every length, the
// longest line by its letters rather than its bytes, and a line of megabytes.
TEST(MultiLineTextBox, AVeryLongTextKeepsEveryLineInPlace) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  ShowAtChapterSize(parent, box);
  QString text;
  std::string utf8;
  const auto append = [&](const std::string& piece) {
    box.AppendUtf8(piece);
    utf8 += piece;
  };
  for (int i = 0; i < 120000; ++i) {
    std::string line = "Prezime:       Đorđević " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    if (i % 1000 == 0) line = std::string(150, 'a');  // the longest by its letters
    if (i % 1000 == 1) for (int k = 0; k < 90; ++k) line += "č";  // more bytes, fewer letters
    append(line + (i % 3 == 0 ? "\r\n" : "\n"));
  }
  const std::string huge(3 << 20, 'w');
  for (std::size_t at = 0; at < huge.size(); at += 4096) append(huge.substr(at, 4096));
  append("\r\nafter the huge line: ž\r\n");
  text = QString::fromStdString(utf8);
  ASSERT_EQ(box.Text(), text);
  EXPECT_EQ(box.TextLength(), text.size());
  ASSERT_EQ(box.LineCount(), 120003);

  const QStringList lines = QString(text).replace("\r\n", "\n").split('\n');
  std::vector<qsizetype> starts{0};
  for (qsizetype at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) starts.push_back(at + 1);
  for (int line = 0; line < box.LineCount(); line += line < 200 ? 1 : 37) {
    SCOPED_TRACE(line);
    ASSERT_EQ(box.LineText(line), lines[line]);
    ASSERT_EQ(box.LineStart(line), starts[static_cast<std::size_t>(line)]);
    ASSERT_EQ(box.LineOf(starts[static_cast<std::size_t>(line)] + lines[line].size() / 2), line);
  }
  EXPECT_EQ(box.LineText(120000).size(), qsizetype(huge.size()));
  EXPECT_EQ(box.LineText(120001), QString::fromUtf8("after the huge line: ž"));

  LetTheBoxCatchUp();
  const int widest = QFontMetrics(box.font()).horizontalAdvance(QString(huge.size(), 'w'));
  EXPECT_GE(box.horizontalScrollBar()->maximum() + box.viewport()->width(), widest);
  box.setFocus();
  Press(box, Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(box.CaretPosition(), text.size());
  EXPECT_EQ(box.verticalScrollBar()->value(), box.verticalScrollBar()->maximum());
  Press(box, Qt::Key_Home, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedText(), "");  // the last line is empty
  Press(box, Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(box.SelectedText(), QString::fromUtf8("after the huge line: ž\n"));
  box.SetText("");
  EXPECT_EQ(box.LineCount(), 1);
  EXPECT_EQ(box.Utf8Size(), 0);
  parent.hide();
}

// A line with more bytes but fewer letters than another is not taken for
// the longest: the scroll bar reaches the end of the line with more letters.
TEST(MultiLineTextBox, TheScrollBarReachesTheLineWithTheMostLetters) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  ShowAtChapterSize(parent, box);
  std::string letters;
  for (int i = 0; i < 100; ++i) letters += "đ";
  box.AppendUtf8(letters + "\r\n" + std::string(150, 'a') + "\r\n");
  box.AppendUtf8(letters);
  LetTheBoxCatchUp();
  const int widest = QFontMetrics(box.font()).horizontalAdvance(QString(150, 'a'));
  EXPECT_GE(box.horizontalScrollBar()->maximum() + box.viewport()->width(), widest);
  parent.hide();
}

}  // namespace
