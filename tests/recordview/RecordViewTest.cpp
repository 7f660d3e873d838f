// The record view every record window shows: its boxes bound by Tag, the
// status line, the navigation buttons with their beeps at the ends, and the
// three points where a window adds its own step.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "chapters/RecordView.h"
#include "common/DataSource.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"

// Failures show the texts themselves.
static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using testsupport::CurrentRecorder;
using testsupport::UserRow;

// The values are the indices the buttons report to NavigationClick, so they must follow the order
// of the button array.
enum Button { First = 0, Previous = 1, Next = 2, Last = 3 };

class RecordView : public ::testing::Test {
 protected:
  // The buttons as a record window wires them, with the hooks a test sets.
  RecordView() {
    // The handler captures the fixture and reads rs and hooks at each click. A test may therefore
    // open the recordset or set hooks after construction; until Open runs, rs is null.
    view.cmdNavigation.OnClick([this](std::int16_t i) { chapters::NavigationClick(view, rs, i, hooks); });
  }

  // The users table of `rows` rows opened as a record window opens it.
  void Open(const std::vector<UserRow>& rows) {
    testsupport::CreateUsersFile(dir / "db1.mdb", rows);
    conn = std::make_shared<data::Connection>();
    conn->Open(common::ConnectionStringFor((dir / "db1.mdb").string()), "", "", data::adConnectUnspecified);
    rs = std::make_shared<data::Recordset>();
    rs->SetCursorLocation(data::adUseClient);
    rs->Open(common::QueryFor("tbl_Korisnici"), conn, data::adOpenDynamic, data::adLockBatchOptimistic,
             data::adCmdUnspecified);
  }

  void Press(Button button) { view.cmdNavigation(button).click(); }

  // Texts in the order the control array yields its boxes, which must be index order for the
  // comparison with RowShown to hold.
  std::vector<QString> Boxes() const {
    std::vector<QString> texts;
    for (const auto& [index, box] : view.txtField) texts.push_back(box->Text());
    return texts;
  }
  QString Status() const { return view.lblStatus->text(); }

  // What the boxes show for row i of NumberedUsers.
  static std::vector<QString> RowShown(int i) {
    // NumberedUser fills every field, so the optionals can be dereferenced. The UserID shown
    // equals i only because the database numbers rows from 1 and NumberedUsers writes them in that
    // order.
    const UserRow u = testsupport::NumberedUser(i);
    return {QString::number(i),
            QString::fromStdString(*u.Username),
            QString::fromStdString(*u.Password),
            QString::fromStdString(*u.Ime),
            QString::fromStdString(*u.Prezime),
            QString::fromStdString(*u.DatumRodjenja),
            QString::fromStdString(*u.Telefon)};
  }

  // Members are destroyed in reverse order, so the folder declared first outlives the recordset
  // and connection that use the file in it. For the same reason client stands before view, which
  // is built on it.
  testsupport::TempFolder dir;
  QWidget client;
  chapters::RecordViewControls view{client, chapters::Chapter34Layout()};
  std::shared_ptr<data::Connection> conn;
  std::shared_ptr<data::Recordset> rs;
  chapters::RecordViewHooks hooks;
};

TEST_F(RecordView, BoxesAreNamedByTheirLabelsAndTheFocusRunsDownTheRowsThenTheButtons) {
  // Caption and column differ in two rows, "UserName" against "Username" and "Datum rodjenja"
  // against "DatumRodjenja", so a mix-up of the label text with the Tag would fail here.
  const struct {
    const char* caption;
    const char* column;
  } rows[] = {{"UserID", "UserID"},   {"UserName", "Username"},       {"Password", "Password"},
              {"Ime", "Ime"},         {"Prezime", "Prezime"},         {"Datum rodjenja", "DatumRodjenja"},
              {"Telefon", "Telefon"}};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(rows[i].caption);
    EXPECT_EQ(view.lblLabel(i).Caption(), rows[i].caption);
    EXPECT_EQ(view.txtField(i).accessibleName(), rows[i].caption);
    EXPECT_EQ(view.txtField(i).Tag(), rows[i].column);
    EXPECT_TRUE(view.txtField(i).Locked());
  }
  const char* tips[] = {"First", "Previous", "Next", "Last"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view.cmdNavigation(i).toolTip(), tips[i]);
    EXPECT_EQ(view.cmdNavigation(i).accessibleName(), tips[i]);
  }
  EXPECT_EQ(Status(), "");

  std::vector<QWidget*> focusChain;
  QWidget* w = &view.txtField(0);
  // The focus chain is a ring that also holds widgets the Tab key skips. The walk keeps those that
  // accept Tab and stops on coming back to the first box, leaving 7 boxes and then 4 buttons.
  do {
    if (w->focusPolicy() & Qt::TabFocus) focusChain.push_back(w);
    w = w->nextInFocusChain();
  } while (w != &view.txtField(0));
  std::vector<QWidget*> expected;
  for (int i = 0; i < 7; ++i) expected.push_back(&view.txtField(i));
  for (int i = 0; i < 4; ++i) expected.push_back(&view.cmdNavigation(i));
  EXPECT_EQ(focusChain, expected);
}

TEST_F(RecordView, ShowRecordFillsTheBoxesByColumnNameAndANullShowsEmpty) {
  UserRow noPhone = testsupport::NumberedUser(1);
  noPhone.Telefon.reset();
  Open({noPhone, testsupport::NumberedUser(2)});
  chapters::ShowRecord(view, rs);
  std::vector<QString> shown = RowShown(1);
  // Telefon is the seventh column, index 6; its Null must show as empty text while the other boxes
  // stay filled.
  shown[6] = "";
  EXPECT_EQ(Boxes(), shown);
  EXPECT_EQ(Status(), "Record: 1/2");

  // The binding is the Tag alone: a box retagged shows the other column.
  view.txtField(0).SetTag("Prezime");
  // With its Tag changed, box 0 must show "Prezime2" for the second row instead of its UserID,
  // "2".
  Press(Next);
  EXPECT_EQ(view.txtField(0).Text(), "Prezime2");
  EXPECT_EQ(Status(), "Record: 2/2");
}

// Open is not called, so rs is null. Each press must beep once and stop before any hook runs or
// any box changes.
TEST_F(RecordView, WithoutARecordsetEveryButtonOnlyBeeps) {
  std::vector<std::string> steps;
  hooks.beforeMove = [&] { steps.push_back("beforeMove"); };
  hooks.afterShowRecord = [&] { steps.push_back("afterShowRecord"); };
  view.txtField(2).SetText("kept");
  for (Button b : {First, Previous, Next, Last}) {
    SCOPED_TRACE(b);
    Press(b);
    // Taking the count after each press clears it, so every round expects 1 and not a running
    // total.
    EXPECT_EQ(CurrentRecorder().TakeBeeps(), 1);
  }
  EXPECT_TRUE(steps.empty());
  EXPECT_EQ(view.txtField(2).Text(), "kept");
  EXPECT_EQ(Status(), "");
  chapters::ShowRecord(view, rs);  // nothing to show: returns at once
  EXPECT_EQ(view.txtField(2).Text(), "kept");
}

TEST_F(RecordView, AWindowsStepsRunAtTheirPointsInOrder) {
  Open(testsupport::NumberedUsers(3));
  std::vector<std::string> steps;
  // Each hook records what it can see, which fixes its place in the sequence: beforeMove still has
  // the old position, beforeStatusLine has the new boxes but the old status line, and
  // afterShowRecord has both new.
  hooks.beforeMove = [&] { steps.push_back("beforeMove on " + std::to_string(rs->AbsolutePosition())); };
  hooks.beforeStatusLine = [&] {
    steps.push_back("beforeStatusLine with " + view.txtField(1).Text().toStdString() + " and [" +
                    Status().toStdString() + "]");
  };
  hooks.afterShowRecord = [&] { steps.push_back("afterShowRecord with [" + Status().toStdString() + "]"); };

  Press(Next);
  Press(Last);
  // Open shows nothing by itself, so the status line is still empty in the first round. In the
  // second, pressing Last from row 2, the old text "Record: 2/3" is seen until the line is
  // rewritten.
  const std::vector<std::string> expected = {
      "beforeMove on 1",
      "beforeStatusLine with user2 and []",
      "afterShowRecord with [Record: 2/3]",
      "beforeMove on 2",
      "beforeStatusLine with user3 and [Record: 2/3]",
      "afterShowRecord with [Record: 3/3]",
  };
  EXPECT_EQ(steps, expected);
}

TEST_F(RecordView, AWindowsStepThatFailsEndsTheHandlerInTheErrorBox) {
  Open(testsupport::NumberedUsers(3));
  bool after = false;
  // Thrown before the move, so the handler must report the error and leave position, status line
  // and the later hook untouched. The exception must not escape from the click.
  hooks.beforeMove = [] { throw data::RuntimeError(3021, "No current record."); };
  hooks.afterShowRecord = [&] { after = true; };
  Press(Next);
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_EQ(boxes[0].text, "BROJ: 3021\r\nOPIS: No current record.");
  EXPECT_EQ(boxes[0].style, 16);
  EXPECT_EQ(rs->AbsolutePosition(), 1);  // no move
  EXPECT_FALSE(after);
  EXPECT_EQ(Status(), "");
}

TEST_F(RecordView, ATagNamingNoColumnFailsAtThatBoxAndLeavesTheLaterOnes) {
  Open(testsupport::NumberedUsers(5));
  bool after = false;
  hooks.afterShowRecord = [&] { after = true; };
  // Fills the boxes from row 1 first, so that the boxes the failed press never reaches can be told
  // apart from those it rewrote.
  chapters::ShowRecord(view, rs);
  view.txtField(3).SetTag("Nadimak");
  Press(Next);

  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: 3265\r\nOPIS: ")) << boxes[0].text.toStdString();
  std::vector<QString> expected = RowShown(1);
  // Boxes are filled in index order and box 3 fails: 0 to 2 already show row 2, while 3 to 6 keep
  // row 1.
  for (int i = 0; i < 3; ++i) expected[i] = RowShown(2)[i];
  EXPECT_EQ(Boxes(), expected);
  // The status line is written after the boxes, so the failure leaves the old text although the
  // recordset has moved on to row 2.
  EXPECT_EQ(Status(), "Record: 1/5");
  EXPECT_FALSE(after);
  EXPECT_EQ(rs->AbsolutePosition(), 2);  // where the move left it
}

TEST_F(RecordView, ASingleRowBeepsOnPreviousAndNextAndStays) {
  Open(testsupport::NumberedUsers(1));
  const struct {
    Button button;
    int beeps;
  } presses[] = {{Previous, 1}, {Next, 1}, {First, 0}, {Last, 0}, {Next, 1}, {Previous, 1}};
  for (const auto& p : presses) {
    SCOPED_TRACE(p.button);
    Press(p.button);
    EXPECT_EQ(CurrentRecorder().TakeBeeps(), p.beeps);
    // Nothing is shown before the first press, so this also proves that a press which only beeps
    // still displays the record.
    EXPECT_EQ(Boxes(), RowShown(1));
    EXPECT_EQ(Status(), "Record: 1/1");
  }
}

// An open recordset without rows differs from having none: a press here gives 0 beeps, where a
// null rs gives 1.
TEST_F(RecordView, AnEmptyTableNeitherMovesNorBeepsAndTheDisplayStays) {
  Open({});
  // Marker texts that no row could supply, so any write to the boxes or the status line is
  // noticed.
  for (const auto& [index, box] : view.txtField) box->SetText("before");
  view.lblStatus->SetCaption("Record: 4/4");
  for (Button b : {Previous, Next, First, Last}) {
    SCOPED_TRACE(b);
    Press(b);
    EXPECT_EQ(CurrentRecorder().TakeBeeps(), 0);
    // Whether moving to an end of no rows is an error is the data layer's
    // business; the box, if any, is the standard one.
    for (const auto& box : CurrentRecorder().TakeBoxes()) EXPECT_EQ(box.caption, "GRESKA");
    EXPECT_EQ(Boxes(), std::vector<QString>(7, "before"));
    EXPECT_EQ(Status(), "Record: 4/4");
    // Both ends at once is the state of a recordset without rows, and no press may disturb it.
    EXPECT_TRUE(rs->Bof() && rs->Eof());
  }
}

}  // namespace
