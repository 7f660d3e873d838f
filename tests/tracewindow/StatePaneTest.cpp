// The state pane beside the log: the recordset of the window in front after
// AddNew, after an edit, after a send that left rows unsaved, and detached.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QSettings>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "tests/support/Recorder.h"
#include "tracewindow/StatePane.h"
#include "tracewindow/TraceWindow.h"

namespace tracewindowtest {
namespace {

using data::Value;
using data::trace::PendingRow;
using data::trace::RecordsetState;
using tracewindow::TraceWindow;

// A starting point for the tests below: an open, connected recordset on row 2 of 3. Fields not set
// here keep their defaults, and the failed send counts on that when it expects adEditNone. The
// recordset number is 1 for each window, so two windows' states differ by window name, not by
// number.
RecordsetState Opened(const char* window) {
  RecordsetState s;
  s.recordset = 1;
  s.window = window;
  s.open = true;
  s.cursorLocation = "adUseClient";
  s.cursorType = "adOpenStatic";
  s.lockType = "adLockOptimistic";
  s.connected = true;
  s.absolutePosition = 2;
  s.recordCount = 3;
  return s;
}

PendingRow Pending(std::int64_t position, PendingRow::Status status, std::vector<data::trace::FieldChange> fields) {
  PendingRow row;
  row.position = position;
  row.status = status;
  row.fields = std::move(fields);
  return row;
}

class StatePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
  }
  // Reports a state through the window's feed and returns the pane's text, one fact to a line. The
  // events must be processed in between, because the feed hands its news over through the event
  // loop; read earlier, the pane would still show the state before.
  QString Shown(const RecordsetState& state) {
    window.Feed().OnState(state);
    QCoreApplication::processEvents();
    return window.State().Facts();
  }
  TraceWindow window;
};

TEST_F(StatePaneTest, ShowsTheRecordsetAfterEachKindOfCall) {
  struct Case {
    const char* name;
    RecordsetState state;
    QStringList lines;
  };
  RecordsetState added = Opened("frmChapter35");
  added.editMode = 2;
  added.absolutePosition = -3;
  added.eof = true;
  // An empty Value() reads (prazno), while Value::Null() in the next case reads NULL; the two must
  // stay distinct.
  added.pending = {Pending(4, PendingRow::Status::New, {{"Ime", Value(), Value::Text("Đorđe")}})};
  added.pendingTotal = 1;

  RecordsetState edited = Opened("frmChapter35");
  edited.editMode = 1;
  // Changed fields of one row are joined by a semicolon, and a quote inside a text is doubled as
  // in SQL: 064 'x' becomes '064 ''x''' with its outer quotes.
  edited.pending = {Pending(2, PendingRow::Status::Changed,
                            {{"Ime", Value::Text("Ana"), Value::Text("Anica")},
                             {"Telefon", Value::Null(), Value::Text("064 'x'")}})};
  edited.pendingTotal = 1;

  RecordsetState failed = Opened("frmChapter36");
  failed.lockType = "adLockBatchOptimistic";
  failed.connected = false;
  failed.pending = {Pending(1, PendingRow::Status::Conflict, {{"Ime", Value::Text("Ana"), Value::Text("Ana M")}}),
                    Pending(3, PendingRow::Status::Refused, {{"Username", Value::Text("dara"), Value::Text("")}})};
  failed.pendingTotal = 2;

  RecordsetState many = Opened("frmChapter36");
  many.pending = {Pending(1, PendingRow::Status::Deleted, {})};
  // The total may exceed the rows handed over: 900 wait but one is listed, so the heading has to
  // give both numbers.
  many.pendingTotal = 900;

  const Case cases[] = {
      {"after AddNew", added,
       {"EditMode: adEditAdd", "EOF: True", "AbsolutePosition: adPosEOF (-3)", "Veza: povezan",
        "Redovi koji čekaju slanje: 1", "4 | nov | Ime: (prazno) -> 'Đorđe'"}},
      {"after an edit", edited,
       {"EditMode: adEditInProgress", "CursorLocation: adUseClient", "CursorType: adOpenStatic",
        "LockType: adLockOptimistic", "BOF: False", "AbsolutePosition: 2", "RecordCount: 3",
        "2 | izmenjen | Ime: 'Ana' -> 'Anica'; Telefon: NULL -> '064 ''x'''"}},
      {"after a send that saved neither row", failed,
       {"EditMode: adEditNone", "Veza: odvojen (bez veze)", "LockType: adLockBatchOptimistic",
        "1 | sukob | Ime: 'Ana' -> 'Ana M'", "3 | odbijen | Username: 'dara' -> ''"}},
      {"more rows than it lists", many,
       {"Redovi koji čekaju slanje: 900 (prikazano prvih 1)", "1 | obrisan | "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Once the text is split, contains compares whole lines. On the unsplit text it would look for
    // a substring, and "AbsolutePosition: 2" would pass for 20 as well.
    const QStringList shown = Shown(c.state).split('\n');
    for (const QString& line : c.lines) EXPECT_TRUE(shown.contains(line)) << line.toStdString() << "\nin\n"
                                                                           << shown.join('\n').toStdString();
  }
}

TEST_F(StatePaneTest, ShowsTheWindowInFrontOrElseTheRecordsetTouchedLast) {
  RecordsetState front = Opened("frmChapter35");
  front.recordCount = 35;
  RecordsetState other = Opened("frmChapter36");
  other.recordCount = 36;
  std::string inFront = "frmChapter35";
  window.SetFrontWindowNamer([&inFront] { return inFront; });
  // The window in front reports first and the other one after it, so the next check fails if the
  // pane simply shows the latest news.
  Shown(front);
  EXPECT_TRUE(Shown(other).contains("RecordCount: 35"));
  inFront = "frmAbout";
  // frmAbout has reported no recordset, so the pane falls back to the one touched last, number 36.
  // No state is reported and no events are processed before the check, so setting the namer must
  // be enough.
  window.SetFrontWindowNamer([&inFront] { return inFront; });
  EXPECT_TRUE(window.State().Facts().contains("RecordCount: 36"));
}

TEST_F(StatePaneTest, ThePendingRowChosenStaysChosenWhileCallsLeaveTheRowsAsTheyWere) {
  RecordsetState state = Opened("frmChapter36");
  for (int i = 1; i <= 30; ++i)
    state.pending.push_back(Pending(i, PendingRow::Status::Changed, {{"Ime", Value::Text("Ana"), Value::Text("Anja")}}));
  state.pendingTotal = 30;
  Shown(state);
  QTreeWidget* rows = window.State().PendingRows();
  // Items count from 0 and positions from 1, so item 17 is the row at position 18.
  rows->setCurrentItem(rows->topLevelItem(17));
  state.absolutePosition = 5;  // a MoveNext: the same rows wait
  // Rebuilding the list would delete its items and lose the current one, so an update with the
  // same pending rows has to leave the list alone while the facts still change.
  EXPECT_TRUE(Shown(state).contains("AbsolutePosition: 5"));
  ASSERT_NE(rows->currentItem(), nullptr);
  EXPECT_EQ(rows->currentItem()->text(0), "18");
  // Count, positions and values stay equal and just one status differs, so a comparison of the
  // rows must include the status, or the pane would keep showing izmenjen.
  state.pending[17].status = PendingRow::Status::Conflict;  // a send: the rows change
  EXPECT_TRUE(Shown(state).contains("18 | sukob | Ime: 'Ana' -> 'Anja'"));
}

TEST_F(StatePaneTest, ObrisiLeavesNoRecordsetAndNoRowsCounted) {
  RecordsetState state = Opened("frmChapter36");
  state.pending = {Pending(1, PendingRow::Status::New, {})};
  state.pendingTotal = 1;
  EXPECT_TRUE(Shown(state).contains("Redovi koji čekaju slanje: 1"));
  window.ClearButton()->click();
  const QStringList shown = window.State().Facts().split('\n');
  EXPECT_TRUE(shown.contains("Prozor: nijedan recordset još nije prijavio stanje")) << shown.join('\n').toStdString();
  // The expected line ends at the colon, so a count left over from before, such as 1, would fail
  // here.
  EXPECT_TRUE(shown.contains("Redovi koji čekaju slanje:")) << shown.join('\n').toStdString();
  EXPECT_EQ(window.State().PendingRows()->topLevelItemCount(), 0);
}

TEST_F(StatePaneTest, AnotherPanelGoesInATabOfItsOwnBesideStanje) {
  // The tab widget becomes the parent of a page it is given, so the panel is deleted with the
  // window and not here.
  auto* panel = new QWidget;
  window.AddPanel(panel, "Sukobi");
  ASSERT_EQ(window.Panels()->count(), 2);
  EXPECT_EQ(window.Panels()->tabText(0), "Stanje");
  EXPECT_EQ(window.Panels()->tabText(1), "Sukobi");
  EXPECT_EQ(window.Panels()->widget(1), panel);
}

// A screen reader reads a fact as the label tied to it, then the value's
// own name: "Prozor: frmChapter35", never "Prozor: Prozor".
TEST_F(StatePaneTest, EachFactIsHeardAsItsNameThenItsValue) {
  Shown(Opened("frmChapter35"));
  QStringList heard;
  for (QLabel* value : window.State().findChildren<QLabel*>()) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(value);
    // The other end of each relation is the label of this control.
    for (const auto& [label, relation] : spoken->relations(QAccessible::Label))
      heard << label->text(QAccessible::Name) + " " + spoken->text(QAccessible::Name);
  }
  for (const char* fact : {"Prozor: frmChapter35", "CursorLocation: adUseClient", "LockType: adLockOptimistic",
                           "Veza: povezan", "AbsolutePosition: 2", "RecordCount: 3", "EditMode: adEditNone"})
    EXPECT_TRUE(heard.contains(fact)) << fact << " in " << heard.join(" | ").toStdString();
}

}  // namespace
}  // namespace tracewindowtest
