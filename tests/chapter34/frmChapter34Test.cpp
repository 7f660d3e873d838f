// Chapter 3.4 driven as a learner drives it: "Start", the four navigation
// buttons and the up-down beside the position box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>
#include <string>
#include <vector>

#include "chapters/frmChapter34.h"
#include "common/DataSource.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/Recorder.h"
#include "tests/support/TraceLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"

// Failures show the texts themselves.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using testsupport::CurrentRecorder;
using testsupport::UserRow;

// The values double as indexes into the form's array of navigation buttons: Press passes them
// straight to cmdNavigation, so First must stay 0 and Last 3.
enum Button { First = 0, Previous = 1, Next = 2, Last = 3 };
enum class Arrow { Up, Down };

class Chapter34 : public ::testing::Test {
 protected:
  // Tests may call UseUsers again after this Load, because the form looks up the database only
  // when Start is pressed.
  void SetUp() override {
    UseUsers(testsupport::NumberedUsers(5));
    form().Load();
  }
  // The form is one static instance shared by all the tests, so it has to be unloaded here or the
  // next test would begin with this one's recordset and display. TearDown runs before the
  // fixture's members are destroyed, so dir still exists at this point.
  void TearDown() override { form().Unload(); }

  static chapters::frmChapter34& form() { return chapters::frmChapter34::Instance(); }
  // Asks the form anew on each call, so a test that unloads and reloads the window holds no
  // pointer from before.
  static chapters::frmChapter34Controls& c() { return form().Ctl(); }

  // Points the window at a fresh file of its own holding these rows.
  void UseUsers(const std::vector<UserRow>& rows) {
    // The counter gives each call its own name: SetUp writes db1.mdb, and a second call within the
    // same test writes db2.mdb. A recordset still open on the first file is left undisturbed.
    const auto file = dir / ("db" + std::to_string(++files) + ".mdb");
    testsupport::CreateUsersFile(file, rows);
    testsupport::UseDatabase(file);
  }

  static void Start() { c().cmdStart->click(); }
  static void Press(Button b) { c().view.cmdNavigation(b).click(); }

  // A click on one arrow of the up-down, where the learner would click.
  static void Click(Arrow arrow) {
    ui::UpDown* upDown = c().udPosition;
    // Aims at the middle of the width, near the top edge for Up and near the bottom edge for Down.
    // On a control 20 pixels high the two clicks land at y = 2 and y = 17.
    const QPointF at(upDown->width() / 2.0, arrow == Arrow::Up ? 2.0 : upDown->height() - 3.0);
    const QPointF global = upDown->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Qt reports the buttons still held after the event, so the press carries LeftButton and the
    // release NoButton. sendEvent delivers each event before it returns, so a caller can check the
    // result straight away.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(upDown, &press);
    QApplication::sendEvent(upDown, &release);
  }

  // Collects the texts in the order of the control array, the same order RowShown builds: the
  // row's number first and Telefon last, seven in all.
  static std::vector<QString> Boxes() {
    std::vector<QString> texts;
    for (const auto& [index, box] : c().view.txtField) texts.push_back(box->Text());
    return texts;
  }
  static QString Status() { return c().view.lblStatus->text(); }
  static QString Position() { return c().txtPos->Text(); }

  // What the boxes show for row i of NumberedUsers.
  static std::vector<QString> RowShown(int i) {
    const UserRow u = testsupport::NumberedUser(i);
    std::vector<QString> texts = {QString::number(i)};
    // The double dereference goes through the pointer and then the optional value, so every field
    // must hold one. A test that wants a null builds its row separately and blanks the expected
    // text afterwards.
    for (const auto* v : {&u.Username, &u.Password, &u.Ime, &u.Prezime, &u.DatumRodjenja, &u.Telefon})
      texts.push_back(QString::fromStdString(**v));
    return texts;
  }

  // The whole display: row i of `count`, with `position` in the position box.
  static void ExpectShown(int row, int count, const QString& position) {
    EXPECT_EQ(Boxes(), RowShown(row));
    EXPECT_EQ(Status(), "Record: " + QString::number(row) + "/" + QString::number(count));
    EXPECT_EQ(Position(), position);
  }

  // Takes the recorded boxes away, so a later check sees only new ones. A failed ASSERT leaves
  // just this helper, and the calling test goes on.
  static void ExpectErrorBox(int number) {
    const auto boxes = CurrentRecorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    EXPECT_EQ(boxes[0].style, 16);
    EXPECT_TRUE(boxes[0].text.startsWith("BROJ: " + QString::number(number) + "\r\nOPIS: "))
        << boxes[0].text.toStdString();
  }

  testsupport::TempFolder dir;
  int files = 0;
};

TEST_F(Chapter34, BeforeStartTheButtonsAndTheUpDownOnlyBeep) {
  for (Button b : {First, Previous, Next, Last}) {
    SCOPED_TRACE(b);
    Press(b);
    // Taking the beeps also resets the count, so each press is expected to add exactly one.
    EXPECT_EQ(CurrentRecorder().TakeBeeps(), 1);
  }
  Click(Arrow::Up);
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 1);
  EXPECT_EQ(Boxes(), std::vector<QString>(7));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(Position(), "");
}

TEST_F(Chapter34, StartShowsTheFirstRowAndSetsTheUpDownsRange) {
  Start();
  ExpectShown(1, 5, "1");
  EXPECT_EQ(c().udPosition->Min(), 1);
  EXPECT_EQ(c().udPosition->Max(), 5);
  EXPECT_EQ(c().udPosition->Value(), 1);
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 0);
}

// Each case starts again from row 1, moves to row 5 if asked, and then makes a single press. A
// refused move beeps but still rewrites the display: Previous on row 1 gives one beep and leaves
// row 1 with position "1".
TEST_F(Chapter34, NavigationFromEitherEndMovesBeepsAndWritesThePosition) {
  const struct {
    const char* name;
    bool fromLast;  // start on row 5 instead of row 1
    Button press;
    int beeps;
    int row;
  } cases[] = {
      {"Previous on the first row", false, Previous, 1, 1},
      {"First on the first row", false, First, 0, 1},
      {"Next from the first row", false, Next, 0, 2},
      {"Last from the first row", false, Last, 0, 5},
      {"Next on the last row", true, Next, 1, 5},
      {"Last on the last row", true, Last, 0, 5},
      {"Previous from the last row", true, Previous, 0, 4},
      {"First from the last row", true, First, 0, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Start();
    if (k.fromLast) Press(Last);
    // Puts a wrong text in the box, so the check after the press proves that the press itself
    // wrote the position, even where the row did not change.
    c().txtPos->SetText("stale");
    CurrentRecorder().TakeBeeps();
    Press(k.press);
    EXPECT_EQ(CurrentRecorder().TakeBeeps(), k.beeps);
    ExpectShown(k.row, 5, QString::number(k.row));
    EXPECT_EQ(c().udPosition->Value(), k.row);  // the up-down follows the row shown
  }
}

TEST_F(Chapter34, TheUpDownJumpsToItsRowAndStepsFromTheRowShown) {
  Start();
  c().udPosition->SetValue(3);
  EXPECT_EQ(Boxes(), RowShown(3));
  EXPECT_EQ(Status(), "Record: 3/5");
  // The up-down, tied to the box, writes the number; its change handler does not.
  EXPECT_EQ(Position(), "3");

  Click(Arrow::Up);
  EXPECT_EQ(Status(), "Record: 4/5");
  // Last has to bring the up-down's own value to 5 as well. The Down click then gives 4; had the
  // value stayed at 4 from the click before, it would give 3.
  Press(Last);
  Click(Arrow::Down);  // one below the row shown, not below the up-down's last value
  EXPECT_EQ(Boxes(), RowShown(4));
  EXPECT_EQ(Status(), "Record: 4/5");
  Press(First);
  Click(Arrow::Down);  // already at its Min: nothing happens
  EXPECT_EQ(Status(), "Record: 1/5");
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 0);
}

TEST_F(Chapter34, StartAgainAfterBrowsingReturnsToTheFirstRow) {
  Start();
  // Leaves the window on row 4 of 5, so that both the row and the up-down's value have to be
  // brought back to 1 by the second Start.
  Press(Last);
  Press(Previous);
  Start();
  ExpectShown(1, 5, "1");
  EXPECT_EQ(c().udPosition->Value(), 1);
}

TEST_F(Chapter34, ANullTelefonShowsAnEmptyBox) {
  UserRow row = testsupport::NumberedUser(1);
  row.Telefon.reset();
  UseUsers({row});
  Start();
  std::vector<QString> expected = RowShown(1);
  // Index 6 is Telefon, the last box. The expected row comes from NumberedUser(1) with its number
  // filled in, so only this entry is blanked.
  expected[6] = "";
  EXPECT_EQ(Boxes(), expected);
  EXPECT_EQ(Status(), "Record: 1/1");
}

TEST_F(Chapter34, StartOnAnEmptyTableKeepsTheDisplayAndTheRange) {
  Start();
  // Moves to row 5 first, so that a display which is kept can be told apart from one reset to row
  // 1.
  Press(Last);
  UseUsers({});
  Start();
  ExpectShown(5, 5, "5");
  EXPECT_EQ(c().udPosition->Min(), 1);
  EXPECT_EQ(c().udPosition->Max(), 5);

  Press(Next);  // no rows: no move, no beep; the box gets the layer's position code
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 0);
  EXPECT_EQ(Boxes(), RowShown(5));
  EXPECT_EQ(Status(), "Record: 5/5");
  // toInt gives 0 for text that is not a number, so a result below zero also shows that a number
  // was really written.
  EXPECT_LT(Position().toInt(), 0);

  Click(Arrow::Up);  // a move on no rows: the layer's error, if any, in the standard box
  for (const auto& box : CurrentRecorder().TakeBoxes()) EXPECT_EQ(box.caption, "GRESKA");
  EXPECT_EQ(Boxes(), RowShown(5));
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 0);
}

TEST_F(Chapter34, AMissingDatabaseFileShowsTheErrorBoxAndNothingElse) {
  // No file of this name is made, so opening fails and no recordset is left behind. Next then only
  // beeps, just as it does before Start.
  testsupport::UseDatabase(dir / "nowhere.mdb");
  Start();
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_EQ(Boxes(), std::vector<QString>(7));
  EXPECT_EQ(Position(), "");
  Press(Next);  // still no recordset
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 1);
}

TEST_F(Chapter34, AFailedFirstDisplayLeavesTheUpDownWorking) {
  // A box's Tag names the column it shows, and the table has no column called Nadimak. The display
  // stops at that box, before the status line and the position are written.
  c().view.txtField(3).SetTag("Nadimak");
  Start();
  ExpectErrorBox(3265);
  EXPECT_EQ(Position(), "");
  EXPECT_EQ(Status(), "");

  // Tags are read at each display, so putting the right name back is enough. The recordset from
  // the failed Start is still open, and the up-down can move to row 2 without another Start.
  c().view.txtField(3).SetTag("Ime");
  c().udPosition->SetValue(2);
  EXPECT_EQ(Boxes(), RowShown(2));
  EXPECT_EQ(Status(), "Record: 2/5");
}

TEST_F(Chapter34, ATagNamingNoColumnFailsTheButtonAndTheBoxKeepsItsNumber) {
  Start();
  c().view.txtField(5).SetTag("Nadimak");
  Press(Next);
  ExpectErrorBox(3265);
  std::vector<QString> expected = RowShown(1);
  // The boxes are filled in index order, so boxes 0 to 4 already show row 2 when box 5 fails.
  // Boxes 5 and 6 still show row 1, as do the status line and the position, which are written
  // after the boxes.
  for (int i = 0; i < 5; ++i) expected[i] = RowShown(2)[i];
  EXPECT_EQ(Boxes(), expected);
  EXPECT_EQ(Status(), "Record: 1/5");
  EXPECT_EQ(Position(), "1");
}

TEST_F(Chapter34, ClosingLetsGoOfTheTableAndReopeningStartsAfresh) {
  Start();
  Press(Last);
  form().Unload();
  form().Load();
  EXPECT_EQ(Boxes(), std::vector<QString>(7));
  EXPECT_EQ(Position(), "");
  Press(First);  // no recordset after reopening
  EXPECT_EQ(CurrentRecorder().TakeBeeps(), 1);
  Start();
  ExpectShown(1, 5, "1");
}

TEST_F(Chapter34, EveryControlIsNamedForAScreenReaderAndReachedInTabOrder) {
  EXPECT_EQ(c().cmdStart->accessibleName(), "Start");
  EXPECT_EQ(c().txtPos->accessibleName(), "Go To Record");
  EXPECT_FALSE(c().udPosition->accessibleName().isEmpty());
  EXPECT_EQ(c().view.txtField(5).accessibleName(), "Datum rodjenja");
  EXPECT_EQ(c().view.cmdNavigation(3).accessibleName(), "Last");
  EXPECT_TRUE(c().txtPos->Locked());

  std::vector<QWidget*> chain;
  QWidget* w = &c().view.txtField(0);
  // The focus chain is a ring, so the walk ends when it comes back to the first text box. Widgets
  // that Tab does not stop at, such as labels, are passed over, which leaves seven boxes, four
  // buttons and the three controls for Start and position.
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != &c().view.txtField(0));
  std::vector<QWidget*> expected;
  for (int i = 0; i < 7; ++i) expected.push_back(&c().view.txtField(i));
  for (int i = 0; i < 4; ++i) expected.push_back(&c().view.cmdNavigation(i));
  for (QWidget* x : std::vector<QWidget*>{c().cmdStart, c().txtPos, c().udPosition}) expected.push_back(x);
  EXPECT_EQ(chain, expected);
}

TEST_F(Chapter34, TheUpDownStandsFlushAgainstThePositionBox) {
  const QRect box = c().txtPos->geometry();
  const QRect upDown = c().udPosition->geometry();
  // QRect::right() is the last column inside the rectangle, hence the 1. A box at left 10 with
  // width 50 has right 59, and the up-down must begin at 60.
  EXPECT_EQ(upDown.left(), box.right() + 1);
  EXPECT_EQ(upDown.top(), box.top());
  EXPECT_EQ(upDown.height(), box.height());
}

// Every caption and the status line fit their controls, also for the widest
// row numbers the sample data gives.
TEST_F(Chapter34, EveryTextFitsItsControl) {
  // Twelve rows make the status line read "Record: 12/12", with two digits on both sides, and Last
  // brings it up.
  UseUsers(testsupport::NumberedUsers(12));
  Start();
  Press(Last);
  std::vector<ui::Label*> labels = {c().Label1, c().view.lblStatus};
  for (const auto& [index, label] : c().view.lblLabel) labels.push_back(label);
  for (ui::Label* label : labels) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_LE(label->fontMetrics().height(), label->height());
  }
  // Asks for 8 pixels beyond the caption's own width, so a caption that only just fits the button
  // counts as a failure.
  EXPECT_LE(c().cmdStart->fontMetrics().horizontalAdvance("Start") + 8, c().cmdStart->width());
}

// With TRALMONA_SCREENSHOTS=<folder>: the window after "Start" (on the file
// named by TRALMONA_SAMPLE_DB when given) and a navigation button enlarged.
TEST_F(Chapter34, Pictures) {
  const QString folder = qEnvironmentVariable("TRALMONA_SCREENSHOTS");
  // Skipping returns from the test body at once, so an ordinary run draws and writes nothing.
  // TearDown still runs.
  if (folder.isEmpty()) GTEST_SKIP() << "set TRALMONA_SCREENSHOTS to a folder to render the window";
  const QString sample = qEnvironmentVariable("TRALMONA_SAMPLE_DB");
  if (!sample.isEmpty()) testsupport::UseDatabase(sample.toStdString());
  form().SetCaption("3.4. Prolazak kroz recordset \"rucno\"");
  form().Show();
  Start();
  // Saving an image does not create folders, so the folder must exist before the first save.
  QDir().mkpath(folder);
  EXPECT_TRUE(form().Window()->grab().save(folder + "/chapter34.png"));

  // The four buttons as drawn, then disabled, each pixel eight times over.
  constexpr int kZoom = 8;
  const QSize button = c().view.cmdNavigation(0).size();
  // Four tiles across and two down, all sized after button 0. A button of 30 by 20 pixels would
  // give a sheet of 960 by 320.
  QImage sheet(4 * button.width() * kZoom, 2 * button.height() * kZoom, QImage::Format_RGB888);
  QPainter painter(&sheet);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 4; ++i) {
      auto& nav = c().view.cmdNavigation(i);
      nav.setEnabled(row == 0);
      // FastTransformation repeats pixels instead of blending them, so each one stays a sharp
      // square in the enlarged picture.
      const QImage shot = nav.grab().toImage().scaled(button * kZoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      painter.drawImage(i * button.width() * kZoom, row * button.height() * kZoom, shot);
      nav.setEnabled(true);
    }
  }
  // Painting has to be finished before the sheet is saved.
  painter.end();
  EXPECT_TRUE(sheet.save(folder + "/navigation-button.png"));
  form().Hide();
}

// Start opens and reads the rows; a move afterwards sends nothing, which
// the trace tells as a call alone.
TEST_F(Chapter34, StartReadsTheRowsAndAMoveSendsNothing) {
  // The listener must exist before Start, or the opening of the connection would go unrecorded. Of
  // the two SELECTs, one counts the rows and the other reads them.
  testsupport::RecordingListener listener;
  Start();
  EXPECT_EQ(testsupport::Summaries(listener.Take()),
            (std::vector<std::string>{"connection Connection.Open: OPEN", "statement Recordset.Open: SELECT",
                                      "statement Recordset.Open: SELECT"}));
  Press(Next);
  // The first Take emptied the listener, so only the move is left here. For a call without a
  // statement, the sql field carries the row arrived at.
  const auto events = listener.Take();
  EXPECT_EQ(testsupport::Summaries(events), std::vector<std::string>{"call MoveNext"});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].sql, "row 2");
  EXPECT_EQ(listener.LastState().absolutePosition, 2);
}

}  // namespace
