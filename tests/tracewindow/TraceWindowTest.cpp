// The statement log as the learner reads and uses it: events in order with
// their values in place, older ones dropping off with a row that says so,
// bursts from other threads taken in at once, the end followed, and the
// buttons; the window's place kept, and what a screen reader is told.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <thread>

#include "tests/support/Recorder.h"
#include "tests/tracewindow/TraceEvents.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace tracewindowtest {
namespace {

using data::Value;
using data::trace::EventKind;
using data::trace::Outcome;
using tracewindow::LogColumn;
using tracewindow::TraceWindow;

// Each test makes its own window, since capacity and lifetime differ between them; the helpers are
// static and take the window as an argument.
class TraceLog : public ::testing::Test {
 protected:
  // The window keeps its place in an ini file, so the settings are sent to the test's own folder.
  // QSettings::setPath affects only settings objects made after it, so it has to run before a test
  // body creates a window.
  void SetUp() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
  }
  // Callable from another thread, as one test does: the event waits in the feed and is not a row
  // until Arrive has run.
  static void Feed(TraceWindow& w, const data::trace::Event& e) { w.Feed().OnEvent(e); }
  // Runs the window's pending work on the calling thread, which must be the window's own. Without
  // it the model still has its old rows.
  static void Arrive() { QCoreApplication::processEvents(); }
  // Reads the model rather than the view, so the text does not depend on column width. The tests
  // check the row count before they rely on a row.
  static QString Cell(const TraceWindow& w, int row, int column) {
    return w.Model().index(row, column).data().toString();
  }
  static int Rows(const TraceWindow& w) { return w.Model().rowCount(); }
};

TEST_F(TraceLog, ShowsEachEventInOrderWithItsValuesWrittenInPlace) {
  TraceWindow w;
  Feed(w, Step(EventKind::Connection, "OPEN /home/ucenik/Data/db1.mdb", "Connection.Open"));
  Feed(w, Step(EventKind::Transaction, "BEGIN", "UpdateBatch"));
  // The four values cover the ways of writing a value in place: text quoted with its inner quote
  // doubled, NULL bare, the date quoted as 1987-05-20 and the integer bare.
  Feed(w, Statement("UPDATE tbl_Korisnici SET Ime = ?1, Telefon = ?2, DatumRodjenja = ?3 WHERE UserID = ?4",
                    {Value::Text("O'Brien Đurić čćšž"), Value::Null(), Value::Date({1987, 5, 20}), Value::Integer(7)}));
  // Zero rows is an answer and shows as 0, whereas a step such as BEGIN has no row count and
  // leaves the cell blank.
  auto conflict = Statement("DELETE FROM tbl_Korisnici WHERE UserID = ?1", {Value::Integer(9)}, 0);
  conflict.outcome = Outcome::Conflict;
  conflict.reason = "red je u međuvremenu izmenio ili obrisao neko drugi";
  Feed(w, conflict);
  auto refused = Statement("INSERT INTO tbl_Korisnici (Username) VALUES (?1)", {Value::Text("")}, 0);
  refused.outcome = Outcome::Refused;
  refused.reason = "CHECK constraint failed: Username <> ''";
  Feed(w, refused);
  Feed(w, Step(EventKind::Transaction, "COMMIT", "UpdateBatch"));
  Feed(w, Step(EventKind::Call, "AbsolutePosition = 2", "MoveNext"));
  Arrive();

  struct Row {
    QString call, sql, rows, outcome;
  };
  // One entry per event, in the order fed. The outcome cell joins a word for the outcome with the
  // reason, if there is one; the last entry, a call that sent nothing, has no outcome at all.
  const Row expected[] = {
      {"Connection.Open", "OPEN /home/ucenik/Data/db1.mdb", "", "gotovo"},
      {"UpdateBatch", "BEGIN", "", "gotovo"},
      {"UpdateBatch",
       "UPDATE tbl_Korisnici SET Ime = 'O''Brien Đurić čćšž', Telefon = NULL, DatumRodjenja = '1987-05-20' "
       "WHERE UserID = 7",
       "1", "gotovo"},
      {"UpdateBatch", "DELETE FROM tbl_Korisnici WHERE UserID = 9", "0",
       "sukob: red je u međuvremenu izmenio ili obrisao neko drugi"},
      {"UpdateBatch", "INSERT INTO tbl_Korisnici (Username) VALUES ('')", "0",
       "odbijeno: CHECK constraint failed: Username <> ''"},
      {"UpdateBatch", "COMMIT", "", "gotovo"},
      {"MoveNext", "AbsolutePosition = 2", "", ""},
  };
  ASSERT_EQ(Rows(w), 7);
  for (int r = 0; r < 7; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Cell(w, r, tracewindow::kTime), "10:11:12.345");
    EXPECT_EQ(Cell(w, r, tracewindow::kWindow), "frmChapter35");
    EXPECT_EQ(Cell(w, r, tracewindow::kCall), expected[r].call);
    EXPECT_EQ(Cell(w, r, tracewindow::kSql), expected[r].sql);
    EXPECT_EQ(Cell(w, r, tracewindow::kRows), expected[r].rows);
    EXPECT_EQ(Cell(w, r, tracewindow::kOutcome), expected[r].outcome);
  }
  EXPECT_EQ(Cell(w, 2, tracewindow::kDuration), "1.234 ms");
  EXPECT_EQ(Cell(w, 6, tracewindow::kDuration), "");
  // A call that sends nothing is lighter; a statement is in the ordinary colour.
  const QColor light = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  EXPECT_EQ(w.Model().index(6, tracewindow::kSql).data(Qt::ForegroundRole).value<QColor>(), light);
  // With no foreground of its own the cell is drawn in the view's ordinary text colour, so the
  // model must return nothing here rather than a colour.
  EXPECT_FALSE(w.Model().index(2, tracewindow::kSql).data(Qt::ForegroundRole).isValid());
}

// What the engine ran for itself (the catalogue it read, a reader's own
// transaction) is shown as lightly as a call that sent nothing.
TEST_F(TraceLog, TheEnginesOwnStatementsAreLighter) {
  TraceWindow w;
  auto catalogue = Statement("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", {Value::Text("t")});
  catalogue.origin = data::trace::Origin::Engine;
  Feed(w, catalogue);
  auto begin = Step(EventKind::Transaction, "BEGIN", "Recordset.Open");
  begin.origin = data::trace::Origin::Engine;
  Feed(w, begin);
  // Also a BEGIN of the Transaction kind like the one before, but without the Engine origin. The
  // colour must therefore follow the origin and not the kind of event or its text.
  Feed(w, Step(EventKind::Transaction, "BEGIN IMMEDIATE", "UpdateBatch"));
  Arrive();
  ASSERT_EQ(Rows(w), 3);
  const QColor light = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
  EXPECT_EQ(w.Model().index(0, tracewindow::kSql).data(Qt::ForegroundRole).value<QColor>(), light);
  // Another column than in the row above, since the lighter colour belongs to the whole row and
  // not just to the SQL cell.
  EXPECT_EQ(w.Model().index(1, tracewindow::kCall).data(Qt::ForegroundRole).value<QColor>(), light);
  EXPECT_FALSE(w.Model().index(2, tracewindow::kSql).data(Qt::ForegroundRole).isValid()) << "the learner's own";
  EXPECT_EQ(Cell(w, 0, tracewindow::kOutcome), "gotovo");
}

TEST_F(TraceLog, ALongStatementIsCutInItsCellButWholeInItsToolTipBelowTheLogAndOnTheClipboard) {
  TraceWindow w;
  std::vector<Value> values;
  std::string sql = "INSERT INTO t VALUES (?1";
  // Sixty placeholders also test numbers of two digits: if ?60 were read as ?6 followed by 0, the
  // statement would end in 'vrednost 6'0) and the check on its ending would fail.
  for (int i = 2; i <= 60; ++i) sql += ", ?" + std::to_string(i);
  sql += ")";
  for (int i = 1; i <= 60; ++i) values.push_back(Value::Text("vrednost " + std::to_string(i)));
  Feed(w, Statement(sql, values));
  Arrive();
  const QModelIndex cell = w.Model().index(0, tracewindow::kSql);
  const QString whole = cell.data(Qt::ToolTipRole).toString();
  EXPECT_TRUE(whole.endsWith("'vrednost 60')")) << whole.toStdString();
  const QString shown = cell.data().toString();
  EXPECT_LT(shown.size(), whole.size());
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  // Taking off the ellipsis must leave an exact beginning of the statement, so the cut may not
  // alter or reorder anything before it.
  EXPECT_TRUE(whole.startsWith(shown.chopped(1)));
  w.Log()->selectRow(0);
  // Only the beginning is compared, which leaves the detail free to say more after the statement.
  EXPECT_TRUE(w.Detail()->toPlainText().startsWith(whole));
  w.CopyButton()->click();
  // The copied line has one tab-separated cell per log column, so the column number serves as the
  // index. The clipboard must take the whole statement, not the cut text the cell displays.
  EXPECT_EQ(QGuiApplication::clipboard()->text().split('\t')[tracewindow::kSql], whole);
}

TEST_F(TraceLog, PastItsCapacityTheOldestDropOffUnderARowThatCountsThem) {
  // However the events arrive, all at once or taken in between, the log ends the same.
  struct Case {
    const char* name;
    std::vector<int> bursts;
  };
  // Each case adds up to eight events for a capacity of five, but overflows at a different moment:
  // before anything is shown, partway through a burst, once per event, or starting from a log that
  // is exactly full.
  const Case cases[] = {{"at once", {8}}, {"3 then 5", {3, 5}}, {"one by one", {1, 1, 1, 1, 1, 1, 1, 1}},
                        {"5 then 3", {5, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceWindow w(5);
    // Numbering runs on across the bursts, so each case feeds events 0 to 7.
    int next = 0;
    for (int burst : c.bursts) {
      for (int i = 0; i < burst; ++i) Feed(w, Numbered(next++));
      Arrive();
    }
    // The row that counts the dropped events comes on top of the capacity, so a log of 5 has 6
    // rows.
    ASSERT_EQ(Rows(w), 6);
    EXPECT_TRUE(Cell(w, 0, tracewindow::kSql).contains("3 starijih događaja")) << Cell(w, 0, tracewindow::kSql).toStdString();
    // Events 0, 1 and 2 are gone, so row 1 holds event 3 and row 5 holds event 7: the number is
    // the row plus 2.
    for (int r = 1; r < 6; ++r) EXPECT_EQ(Cell(w, r, tracewindow::kSql), QString("SELECT %1").arg(r + 2));
  }
}

TEST_F(TraceLog, EventsFromAnotherThreadAreTakenInAsOneBurst) {
  TraceWindow w;
  QSignalSpy inserted(&w.Model(), &QAbstractItemModel::rowsInserted);
  std::thread reader([&w] {
    for (int i = 0; i < 2000; ++i) Feed(w, Numbered(i));
  });
  // The thread holds the window by reference and must end before the window does. Joining first
  // also means that all 2000 events are waiting when the next line finds no rows.
  reader.join();
  EXPECT_EQ(Rows(w), 0);  // nothing reaches the view before the window's own thread takes it in
  Arrive();
  EXPECT_EQ(Rows(w), 2000);
  // One insertion for the whole burst: a signal per event would make the view update 2000 times.
  EXPECT_EQ(inserted.count(), 1);
  EXPECT_EQ(Cell(w, 1999, tracewindow::kSql), "SELECT 1999");
}

TEST_F(TraceLog, FollowsTheNewestRowUnlessTheLearnerHasScrolledUp) {
  TraceWindow w;
  // The view has to be laid out before its scroll bar has a range.
  w.show();
  QScrollBar* bar = w.Log()->verticalScrollBar();
  int next = 0;
  const auto feed = [&](int count) {
    for (int i = 0; i < count; ++i) Feed(w, Numbered(next++));
    Arrive();
  };
  feed(300);
  // With a maximum of 0 the bar would be at its end whatever the window did, and the checks below
  // would prove nothing.
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Away from the end counts as reading, so the next 50 rows must not move the bar; returning it
  // to its maximum turns following on again.
  bar->setValue(10);
  feed(50);
  EXPECT_EQ(bar->value(), 10);
  bar->setValue(bar->maximum());
  feed(50);
  EXPECT_EQ(bar->value(), bar->maximum());
  // 300, 50 and 50 events make 400 rows, the last being 399. The bar alone could sit at an
  // outdated maximum, so this checks that the newest row is really in sight.
  EXPECT_TRUE(w.Log()->viewport()->rect().contains(
      w.Log()->visualRect(w.Model().index(399, tracewindow::kSql)).center()));
  w.close();
}

TEST_F(TraceLog, RowsBeingReadStayInViewWhileTheOldestDropOff) {
  TraceWindow w(200);
  w.show();
  int next = 0;
  const auto feed = [&](int count) {
    for (int i = 0; i < count; ++i) Feed(w, Numbered(next++));
    Arrive();
  };
  // Names the row by its text and not its number, because row numbers shift as old events drop
  // off. The point lies just inside the top left corner of the viewport.
  const auto topRow = [&] {
    return w.Model().index(w.Log()->indexAt(QPoint(2, 2)).row(), tracewindow::kSql).data().toString();
  };
  feed(200);
  w.Log()->verticalScrollBar()->setValue(50);
  // Confirms that the bar counts in rows, so that 50 puts row 50 at the top.
  ASSERT_EQ(topRow(), "SELECT 50");
  // Twenty events leave and one counting row enters, so SELECT 50 moves from row 50 to row 31 and
  // the bar must move back by 19, not 20.
  feed(20);  // the first to drop off: the row counting them comes to the top
  EXPECT_EQ(topRow(), "SELECT 50");
  // The counting row is already there, so this time the shift is the full 10, from row 31 to row
  // 21.
  feed(10);
  EXPECT_EQ(topRow(), "SELECT 50");
  w.close();
}

TEST_F(TraceLog, KopirajCopiesTheSelectedRowsAsTabSeparatedTextAndObrisiClears) {
  TraceWindow w;
  for (int i = 0; i < 4; ++i) Feed(w, Numbered(i));
  Arrive();
  auto* selection = w.Log()->selectionModel();
  // Selected in reverse, to show that the copy follows the log and not the order of selection.
  // Select without Clear adds to what is selected, and Rows widens the one cell to its whole row.
  for (int row : {3, 1})
    selection->select(w.Model().index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  w.CopyButton()->click();
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QStringList cells = lines[i].split('\t');
    ASSERT_EQ(cells.size(), tracewindow::kLogColumns);
    EXPECT_EQ(cells[tracewindow::kSql], i == 0 ? "SELECT 1" : "SELECT 3");  // in the log's order
    EXPECT_EQ(cells[tracewindow::kCall], "UpdateBatch");
  }

  w.ClearButton()->click();
  EXPECT_EQ(Rows(w), 0);
  // The log has to go on working after it is cleared, with the next event in its first row.
  Feed(w, Numbered(9));
  Arrive();
  ASSERT_EQ(Rows(w), 1);
  EXPECT_EQ(Cell(w, 0, tracewindow::kSql), "SELECT 9");
}

TEST_F(TraceLog, ObrisiAfterDroppingLeavesNoDroppedRow) {
  TraceWindow w(2);
  for (int i = 0; i < 5; ++i) Feed(w, Numbered(i));
  Arrive();
  // Two events kept and the row that counts the other three.
  ASSERT_EQ(Rows(w), 3);
  w.ClearButton()->click();
  Feed(w, Numbered(7));
  Arrive();
  // Clearing must also reset the number of dropped events; otherwise a counting row would stand
  // above SELECT 7 and there would be two rows.
  ASSERT_EQ(Rows(w), 1);
  EXPECT_EQ(Cell(w, 0, tracewindow::kSql), "SELECT 7");
}

TEST_F(TraceLog, SacuvajWritesTheWholeLogOrSaysWhyItCouldNot) {
  const QString folder = QString::fromStdString(testsupport::CurrentTestFolder().string());
  struct Case {
    const char* name;
    QString path;
    bool saved;
  };
  const Case cases[] = {{"a new file", folder + "/dnevnik.txt", true},
                        {"a folder that is not there", folder + "/nema/dnevnik.txt", false},
                        {"an existing folder's name", folder, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four events in a log of three, so the file must also contain the row for the one that
    // dropped off.
    TraceWindow w(3);
    for (int i = 0; i < 4; ++i) Feed(w, Numbered(i));
    Arrive();
    // Stands in for the file dialog, which would wait for a person to answer.
    w.SetSavePathAsker([&c](QWidget*) { return c.path; });
    w.SaveButton()->click();
    // Taken before the branch, so a box shown after a successful save is noticed too.
    const auto boxes = testsupport::CurrentRecorder().TakeBoxes();
    if (c.saved) {
      EXPECT_TRUE(boxes.empty());
      QFile file(c.path);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
      ASSERT_EQ(lines.size(), 5);  // the titles, the dropped row, three events
      EXPECT_TRUE(lines[0].startsWith("Vreme\tProzor\tPoziv\t"));
      EXPECT_TRUE(lines[1].contains("1 starijih"));
      EXPECT_EQ(lines[4].split('\t')[tracewindow::kSql], "SELECT 3");
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "Šta baza vidi");
      EXPECT_EQ(boxes[0].style, ui::vbCritical);
      EXPECT_TRUE(boxes[0].text.contains(c.path)) << boxes[0].text.toStdString();
    }
  }
}

TEST_F(TraceLog, AnEmptyAnswerToTheFileDialogSavesNothingAndSaysNothing) {
  TraceWindow w;
  // An empty path is what a cancelled Qt file dialog returns. It must be told apart from a path
  // that cannot be written, which brings up an error box.
  w.SetSavePathAsker([](QWidget*) { return QString(); });
  w.SaveButton()->click();
  EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());
}

TEST_F(TraceLog, KeepsItsPlaceAndSizeForTheNextStart) {
  const QRect place(140, 90, 900, 420);
  {
    // The inner block destroys this window before the next one is made, so the place can reach it
    // only through what was stored.
    TraceWindow first;
    first.setGeometry(place);
    first.show();
    first.close();
  }
  TraceWindow next;
  next.show();
  EXPECT_EQ(next.geometry(), place);
  next.close();
  EXPECT_TRUE(QFile::exists(QString::fromStdString(testsupport::CurrentTestFolder().string()) +
                            "/Tralmona/Tralmona.ini"));
}

TEST_F(TraceLog, ListensOnlyWhileShown) {
  TraceWindow w;
  // Creating a window is not enough to start listening. The sink is shared by the whole process,
  // so this also needs no listener to be left from an earlier test. The other tests can feed a
  // hidden window because they call its feed directly.
  EXPECT_FALSE(data::trace::Sink::Instance().Active());
  w.show();
  EXPECT_TRUE(data::trace::Sink::Instance().Active());
  w.close();
  EXPECT_FALSE(data::trace::Sink::Instance().Active());
}

TEST_F(TraceLog, AScreenReaderFindsATableWithHeadingsAndNamedButtons) {
  TraceWindow w;
  Feed(w, Numbered(1));
  Arrive();
  w.show();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(w.Log());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), "Dnevnik naredbi");
  QStringList headings;
  // The column headings are children of the table among its other parts, so they are picked out by
  // role. Their order must match the log's columns.
  for (int i = 0; i < table->childCount(); ++i)
    if (QAccessibleInterface* child = table->child(i); child && child->role() == QAccessible::ColumnHeader)
      headings << child->text(QAccessible::Name);
  EXPECT_EQ(headings, tracewindow::LogColumnTitles());
  QStringList buttons;
  for (QPushButton* b : w.findChildren<QPushButton*>()) {
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(b);
    buttons << spoken->text(QAccessible::Name);
  }
  // The order of findChildren follows the object tree, which is not what is tested, so the names
  // are sorted. The list is exact: a button added to the window has to be added here.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Kopiraj", "Obriši", "Sačuvaj…"}));
  // And every other control that takes input: the statement below the log, the pending rows.
  for (QAbstractScrollArea* area : w.findChildren<QAbstractScrollArea*>()) {
    bool part = false;  // a view's headings are read through the view
    // Climbs through all the ancestors: a table's header is itself a scroll area inside the table,
    // and it is skipped because it needs no name of its own.
    for (QWidget* p = area->parentWidget(); p; p = p->parentWidget()) part = part || qobject_cast<QAbstractScrollArea*>(p);
    if (part) continue;
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(area);
    EXPECT_FALSE(spoken->text(QAccessible::Name).isEmpty()) << area->metaObject()->className();
  }
  EXPECT_EQ(w.windowTitle(), "Šta baza vidi");
  w.close();
}

}  // namespace
}  // namespace tracewindowtest

namespace tracewindowtest {
namespace {

// What the data layer tells in its own words (the conflicts of a send, the
// calls that send nothing) the log says in the window's Serbian; a reason
// it does not know it passes on as the data layer gave it.
TEST_F(TraceLog, TellsTheDataLayersOwnWordsInSerbian) {
  // Each case names the one column to check. Lambdas called on the spot build the conflicts, since
  // outcome and reason are set after Statement returns.
  const struct {
    const char* name;
    data::trace::Event event;
    int column;
    const char* shown;
  } cases[] = {
      {"a row's conflict",
       [] {
         auto e = Statement("UPDATE tbl_Korisnici SET Ime = ?1 WHERE UserID = ?2", {Value::Text("A"), Value::Integer(1)}, 0);
         e.outcome = Outcome::Conflict;
         e.reason = "the row was changed or deleted by another user after it was read";
         return e;
       }(),
       tracewindow::kOutcome, "sukob: drugi korisnik je promenio ili obrisao red posle čitanja"},
      {"a group's conflict",
       [] {
         // The 2 and the 128 must be carried over from the reason; the row count, 126, is what
         // remains of 128 without those 2. The values are left out because only the outcome cell
         // is read.
         auto e = Statement("UPDATE tbl_Korisnici SET Ime = v.c1 FROM (VALUES (?1, ?2)) AS v", {}, 126);
         e.outcome = Outcome::Conflict;
         e.reason = "2 of the 128 rows were changed or deleted by another user after they were read";
         return e;
       }(),
       tracewindow::kOutcome, "sukob: 2 od 128 redova drugi korisnik je promenio ili obrisao posle čitanja"},
      {"a move", Step(EventKind::Call, "row 3", "MoveNext"), tracewindow::kSql, "red 3"},
      {"a move off the rows", Step(EventKind::Call, "no current row", "Move"), tracewindow::kSql, "nema tekućeg reda"},
      {"AddNew", Step(EventKind::Call, "a new row, not yet sent", "AddNew"), tracewindow::kSql,
       "nov red, još nije poslat"},
      {"CancelUpdate", Step(EventKind::Call, "the current row's change dropped, nothing sent", "CancelUpdate"),
       tracewindow::kSql, "izmena tekućeg reda odbačena, ništa nije poslato"},
      {"Delete", Step(EventKind::Call, "the current row marked deleted, to be sent by UpdateBatch", "Delete"),
       tracewindow::kSql, "tekući red označen kao obrisan; šalje ga UpdateBatch"},
      {"EOF stays the property's name", Step(EventKind::Call, "EOF", "MoveNext"), tracewindow::kSql, "EOF"},
  };
  TraceWindow w;
  // All the cases share one log, so row r belongs to case r, and the row count is checked before
  // it is used as an index into the cases.
  for (const auto& c : cases) Feed(w, c.event);
  Arrive();
  ASSERT_EQ(Rows(w), static_cast<int>(std::size(cases)));
  for (int r = 0; r < Rows(w); ++r) {
    SCOPED_TRACE(cases[r].name);
    EXPECT_EQ(Cell(w, r, cases[r].column), QString::fromUtf8(cases[r].shown));
  }
}

}  // namespace
}  // namespace tracewindowtest
