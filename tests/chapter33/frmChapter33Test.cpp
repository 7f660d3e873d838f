// Chapter 3.3 as the learner uses it: choose a name, press "Prikazi
// podatke", see the rows in the grid; the window's objects and their order
// of release.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTest>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "chapters/frmChapter33.h"
#include "common/DataSource.h"
#include "ui/Fonts.h"
#include "tests/support/CountHeld.h"
#include "tests/support/ReadingHeld.h"
#include "tests/support/OpenHandles.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/Recorder.h"
#include "tests/support/TraceLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"

namespace {

using testsupport::CurrentRecorder;

// Two tables and two saved queries, each with columns of its own.
const char* const kFixture =
    "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT, Username VARCHAR(50),"
    " Ime VARCHAR(50), DatumRodjenja DATE, Telefon VARCHAR(30));"
    "INSERT INTO tbl_Korisnici (Username, Ime, DatumRodjenja, Telefon) VALUES"
    " ('mmarkovic', 'Milan', '1984-02-17', '064 111 2233'), ('sjankovic', 'Stefan', '1983-12-01', NULL),"
    " ('aduric', 'Ana', '1995-01-30', '065 444 5566');"
    "CREATE TABLE tbl_Tekstovi (TekstID INTEGER PRIMARY KEY, UserID INTEGER, Naslov VARCHAR(100));"
    "INSERT INTO tbl_Tekstovi VALUES (1, 1, 'Prvi tekst'), (2, 3, 'Konekcija');"
    "CREATE VIEW qry_Korisnici AS SELECT Ime, Username FROM tbl_Korisnici ORDER BY Ime;"
    "CREATE VIEW qry_Tekstovi AS SELECT t.Naslov, k.Ime, t.TekstID * 10 AS Broj"
    " FROM tbl_Tekstovi AS t JOIN tbl_Korisnici AS k ON k.UserID = t.UserID ORDER BY t.TekstID DESC;";

using Table = std::vector<QStringList>;  // the headings, then one list per row

class Chapter33 : public ::testing::Test {
 protected:
  void SetUp() override { UseDatabase(db_); }
  void TearDown() override {
    if (form().IsLoaded()) form().Unload();
  }

  static chapters::frmChapter33& form() { return chapters::frmChapter33::Instance(); }
  static chapters::frmChapter33Controls& c() { return form().Ctl(); }
  static chapters::DataGrid& grid() { return *c().dgrData; }

  void UseDatabase(const std::filesystem::path& file) { testsupport::UseDatabase(file); }
  void Open() { form().Show(); }
  void Display() { c().cmdDisplay->click(); }

  // The headings and every cell, as the grid shows them.
  static Table Shown() {
    Table table(1);
    const QAbstractItemModel& model = *grid().model();
    for (int column = 0; column < model.columnCount(); ++column)
      table[0] << model.headerData(column, Qt::Horizontal).toString();
    for (int row = 0; row < model.rowCount(); ++row) {
      table.emplace_back();
      for (int column = 0; column < model.columnCount(); ++column)
        table.back() << model.data(model.index(row, column)).toString();
    }
    return table;
  }

  testsupport::TempFolder dir_;
  std::filesystem::path db_ = dir_ / "db1.mdb";
};

TEST_F(Chapter33, OpensWithTheUsersTableChosenAndAnEmptyGrid) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  EXPECT_TRUE(c().optTable(0).Value());
  EXPECT_EQ(form().TableName(), "tbl_Korisnici");
  EXPECT_EQ(c().cmdDisplay->Caption(), "Prikazi podatke");
  EXPECT_EQ(c().fraTable->Caption(), "Tabela/Query");
  EXPECT_EQ(grid().DataSource(), nullptr);
  EXPECT_EQ(grid().model()->rowCount(), 0);
  EXPECT_EQ(grid().model()->columnCount(), 0);
  EXPECT_EQ(form().Connection(), nullptr);
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);  // nothing is read at load
}

TEST_F(Chapter33, ShowsTheRowsAndColumnsOfEachName) {
  testsupport::MakeDatabase(db_, kFixture);
  struct Case {
    int option;
    Table table;
  } cases[] = {
      {0,
       {{"UserID", "Username", "Ime", "DatumRodjenja", "Telefon"},
        {"1", "mmarkovic", "Milan", "1984-02-17", "064 111 2233"},
        {"2", "sjankovic", "Stefan", "1983-12-01", ""},
        {"3", "aduric", "Ana", "1995-01-30", "065 444 5566"}}},
      {1, {{"TekstID", "UserID", "Naslov"}, {"1", "1", "Prvi tekst"}, {"2", "3", "Konekcija"}}},
      {2, {{"Ime", "Username"}, {"Ana", "aduric"}, {"Milan", "mmarkovic"}, {"Stefan", "sjankovic"}}},
      {3, {{"Naslov", "Ime", "Broj"}, {"Konekcija", "Ana", "20"}, {"Prvi tekst", "Milan", "10"}}},
  };
  Open();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.option);
    c().optTable(k.option).click();
    Display();
    EXPECT_EQ(Shown(), k.table);
    EXPECT_EQ(grid().DataSource(), form().Recordset());
  }
}

TEST_F(Chapter33, ChoosingAnotherNameChangesNothingUntilTheButtonIsPressed) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  Display();
  const Table users = Shown();
  const auto recordset = grid().DataSource();
  c().optTable(1).click();
  EXPECT_EQ(form().TableName(), "tbl_Tekstovi");
  EXPECT_EQ(grid().DataSource(), recordset);
  EXPECT_EQ(Shown(), users);
  Display();
  EXPECT_EQ(Shown()[0], (QStringList{"TekstID", "UserID", "Naslov"}));
}

// A second press puts new objects in place; the old ones are let go, not kept.
TEST_F(Chapter33, PressingTwiceShowsTheSameRowsFromFreshObjects) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  Display();
  const Table first = Shown();
  std::weak_ptr<data::Recordset> oldRecordset = form().Recordset();
  std::weak_ptr<data::Connection> oldConnection = form().Connection();
  Display();
  EXPECT_EQ(Shown(), first);
  EXPECT_TRUE(oldRecordset.expired());
  EXPECT_TRUE(oldConnection.expired());
  EXPECT_EQ(grid().DataSource(), form().Recordset());
  EXPECT_EQ(form().Recordset()->State(), data::adStateOpen);
  EXPECT_EQ(form().Connection()->State(), data::adStateOpen);
}

TEST_F(Chapter33, ClosingWithoutPressingShowsNothing) {
  Open();
  form().Window()->close();
  EXPECT_FALSE(form().IsLoaded());
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

TEST_F(Chapter33, AMissingDatabaseShowsTheErrorAndLeavesTheGridAsItWas) {
  testsupport::MakeDatabase(db_, kFixture);
  UseDatabase(dir_ / "nowhere" / "db1.mdb");
  Open();
  Display();
  auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: -2147467259\r\nOPIS: ")) << boxes[0].text.toStdString();
  EXPECT_EQ(grid().DataSource(), nullptr);
  EXPECT_EQ(grid().model()->columnCount(), 0);
  // The new, unopened connection stays in the window until the next press.
  ASSERT_NE(form().Connection(), nullptr);
  EXPECT_EQ(form().Connection()->State(), data::adStateClosed);

  UseDatabase(db_);
  Display();
  const Table users = Shown();
  const auto recordset = grid().DataSource();
  UseDatabase(dir_ / "nowhere" / "db1.mdb");
  Display();
  EXPECT_EQ(CurrentRecorder().TakeBoxes().size(), 1u);
  EXPECT_EQ(grid().DataSource(), recordset);
  EXPECT_EQ(Shown(), users);
}

// A file damaged beyond the first rows: they are shown at once, and the
// count, which reads every page, fails; the standard box says so, once.
TEST_F(Chapter33, AFileDamagedBeyondTheFirstRowsShowsTheErrorBox) {
  testsupport::MakeDatabase(db_,
                            "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY, Ime TEXT);"
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000)"
                            " INSERT INTO tbl_Korisnici SELECT i, printf('korisnik %05d, ime koje zauzima mesto', i) FROM n;");
  {
    // Garbage over a page in the middle of the table, beyond the first block of rows.
    const auto pages = std::filesystem::file_size(db_) / 4096;
    std::fstream f(db_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(pages / 2 * 4096));
    const std::string garbage(4096, '\xA5');
    f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  }
  Open();
  Display();
  std::vector<testsupport::Box> boxes = CurrentRecorder().TakeBoxes();
  for (int turn = 0; boxes.empty() && turn < 500; ++turn) {
    QTest::qWait(10);  // the count arrives from the reader's thread
    boxes = CurrentRecorder().TakeBoxes();
  }
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_TRUE(boxes[0].text.contains("damaged")) << boxes[0].text.toStdString();
  QCoreApplication::processEvents();
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty()) << "said once";
}

TEST_F(Chapter33, ANameTheDatabaseDoesNotHoldLeavesTheGridAsItWas) {
  testsupport::MakeDatabase(db_, "CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana');");
  Open();
  Display();
  c().optTable(3).click();
  Display();
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("qry_Tekstovi")) << boxes[0].text.toStdString();
  EXPECT_EQ(Shown(), (Table{{"Ime"}, {"Ana"}}));
  // After a failed open the window holds the new open connection and the unopened recordset.
  EXPECT_EQ(form().Connection()->State(), data::adStateOpen);
  EXPECT_EQ(form().Recordset()->State(), data::adStateClosed);
  EXPECT_NE(grid().DataSource(), form().Recordset());
}

// Unload lets the grid go, then closes the recordset and then the connection.
TEST_F(Chapter33, ClosingTheWindowClosesEverythingItOpened) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  Display();
  const std::shared_ptr<data::Recordset> recordset = grid().DataSource();
  const std::shared_ptr<data::Connection> connection = form().Connection();
  EXPECT_GT(testsupport::OpenHandlesTo(db_), 0);
  form().Window()->close();
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
  EXPECT_EQ(recordset->State(), data::adStateClosed);
  EXPECT_EQ(connection->State(), data::adStateClosed);
  EXPECT_EQ(form().Recordset(), nullptr);
  EXPECT_EQ(form().Connection(), nullptr);
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);
  Open();  // opened again: the members are nothing and the grid is empty
  EXPECT_EQ(grid().DataSource(), nullptr);
  EXPECT_EQ(form().TableName(), "tbl_Korisnici");
}

// Nothing the learner does in the grid reaches the recordset or the file.
TEST_F(Chapter33, TheGridDoesNotTakeTyping) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  Display();
  grid().setFocus();
  grid().setCurrentIndex(grid().model()->index(0, 2));
  for (const auto& [key, text] : {std::pair{Qt::Key_X, QString("x")}, std::pair{Qt::Key_F2, QString()},
                                  std::pair{Qt::Key_Delete, QString()}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(grid().viewport(), &press);
  }
  EXPECT_EQ(grid().CellText(0, 2), "Milan");
  EXPECT_FALSE(grid().model()->flags(grid().model()->index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_EQ(form().Recordset()->Status(), data::adRecUnmodified);
}

// Arrows move between cells; Tab and Shift+Tab leave the grid for the
// window's other controls instead of going round its cells.
TEST_F(Chapter33, TabAndShiftTabLeaveTheGridWhileArrowsMoveBetweenCells) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  Display();
  QWidget* window = form().Window();
  window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(window->isActiveWindow());
  struct Case {
    const char* name;
    Qt::KeyboardModifiers modifiers;
    QWidget* expected;
  };
  const Case cases[] = {
      {"Tab", Qt::NoModifier, &c().optTable(0)},
      {"ShiftTab", Qt::ShiftModifier, c().cmdDisplay},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    grid().setFocus(Qt::TabFocusReason);
    grid().setCurrentIndex(grid().model()->index(0, 0));
    QTest::keyClick(&grid(), Qt::Key_Right);
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), &grid());
    QTest::keyClick(&grid(), Qt::Key_Tab, k.modifiers);
    EXPECT_EQ(QApplication::focusWidget(), k.expected);
    EXPECT_EQ(grid().currentIndex(), grid().model()->index(1, 1));
  }
}

// The grid's cells look exactly as the style's own item drawing paints
// them, whatever they hold (letters with accents, spaces at either end, two
// lines, a text too long for its column, Null, numbers) and whatever their
// state (a row selected, the current cell with the focus, the grid
// disabled).
TEST_F(Chapter33, CellsArePaintedAsTheStylesOwnItemDrawingPaintsThem) {
  testsupport::MakeDatabase(
      db_,
      "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY, Ime TEXT, Opis TEXT, Broj REAL);"
      "INSERT INTO tbl_Korisnici VALUES (1, 'Đorđe Čolić', 'kratko', 2.5), (2, NULL, '  razmaci  ', -1),"
      " (3, '', 'dva' || char(10) || 'reda', 0), (4, 'ššš žžž', printf('%.300c', 'w'), 1e300),"
      " (5, 'Ana', 'fi fl ffi', 1234567.125);");
  Open();
  Display();
  QWidget* window = form().Window();
  window->activateWindow();
  QApplication::processEvents();
  const auto model = grid().model();
  struct Case {
    const char* name;
    std::function<void()> set;
  };
  const Case cases[] = {
      {"as bound", [] {}},
      // The first screen's texts were laid out for the columns' widths: too wide now, or in another font.
      {"a column narrower than its texts", [] { grid().setColumnWidth(1, 24); }},
      {"another font for the cells", [] { grid().setFont(ui::DesignFont("Arial", 10)); }},
      {"a row selected", [] { grid().selectRow(1); }},
      {"the focus on a cell", [&] {
         grid().setFocus(Qt::TabFocusReason);
         grid().setCurrentIndex(model->index(2, 2));
       }},
      {"the grid disabled", [] { grid().setEnabled(false); }},
  };
  QStyledItemDelegate styles;
  QAbstractItemDelegate* ours = grid().itemDelegate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.set();
    const QImage painted = grid().viewport()->grab().toImage();
    grid().setItemDelegate(&styles);
    const QImage byTheStyle = grid().viewport()->grab().toImage();
    grid().setItemDelegate(ours);
    EXPECT_EQ(painted, byTheStyle);
  }
}

// Each column is as wide as QFontMetrics measures its heading and the texts
// of its first screen, also texts that a line's own width would measure
// otherwise: spaces at the end, kerning, ligatures, a tab, a line break, and
// U+009C, where QFontMetrics stops.
TEST_F(Chapter33, ColumnsAreAsWideAsTheirHeadingsAndFirstScreenTextsMeasure) {
  testsupport::MakeDatabase(
      db_,
      "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY, A TEXT, B TEXT, C TEXT, D TEXT, E TEXT, F TEXT);"
      "INSERT INTO tbl_Korisnici VALUES (1, 'ab          ', 'AVAVAV WAWA', 'fi ffl ffi', 'a' || char(9) || 'b',"
      " 'jedan' || char(10) || 'dva reda', 'Đorđe' || char(156) || 'Čolić Đorđević'),"
      " (2, 'ab', 'To.Ty', 'fi', NULL, 'jedan', '   ');");
  Open();
  Display();
  const QFontMetrics cells(grid().font()), headings(grid().horizontalHeader()->font());
  const int padding = 2 * grid().style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &grid()) + 6;
  for (int column = 0; column < grid().model()->columnCount(); ++column) {
    SCOPED_TRACE(column);
    int widest = headings.horizontalAdvance(grid().Heading(column));
    for (int row = 0; row < grid().model()->rowCount(); ++row)
      widest = std::max(widest, cells.horizontalAdvance(grid().CellText(row, column)));
    EXPECT_EQ(grid().columnWidth(column), std::min(widest + padding, 320));
  }
}

// The headings are as high as Qt's own header makes them for the same
// headings, font and style, whatever was shown before: each name, a heading
// on two lines, another font.
TEST_F(Chapter33, TheHeadingsAreAsHighAsQtsOwnHeaderMakesThem) {
  testsupport::MakeDatabase(db_, std::string(kFixture) +
                                     "DROP VIEW qry_Tekstovi;"
                                     "CREATE VIEW qry_Tekstovi AS SELECT Naslov AS \"dva\nreda\", TekstID FROM tbl_Tekstovi;");
  const auto asQtMakesIt = [] {
    QHeaderView plain(Qt::Horizontal);
    plain.setModel(grid().model());
    plain.setFont(grid().horizontalHeader()->font());
    return plain.sizeHint().height();
  };
  Open();
  struct Case {
    const char* name;
    std::function<void()> show;
  } cases[] = {
      {"the users", [] { c().optTable(0).click(); }},
      {"the texts", [] { c().optTable(1).click(); }},
      {"a heading on two lines", [] { c().optTable(3).click(); }},
      {"the users again", [] { c().optTable(0).click(); }},
      {"a larger font", [] { grid().horizontalHeader()->setFont(ui::DesignFont("Tahoma", 14)); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.show();
    Display();
    form().Window()->repaint();
    EXPECT_EQ(grid().horizontalHeader()->sizeHint().height(), asQtMakesIt());
    EXPECT_EQ(grid().horizontalHeader()->height(), asQtMakesIt());
  }
}

TEST_F(Chapter33, CellsAndHeadingsUseTheDesignFonts) {
  Open();
  EXPECT_EQ(QFontInfo(grid().font()).family(), "Liberation Sans");
  EXPECT_DOUBLE_EQ(grid().font().pointSizeF(), 8.25);
  EXPECT_EQ(QFontInfo(grid().horizontalHeader()->font()).family(), "DejaVu Sans");
  EXPECT_DOUBLE_EQ(grid().horizontalHeader()->font().pointSizeF(), 9);
}

// The grid on its own: a recordset it cannot show is refused, and what it
// showed before stays.
TEST(DataGrid, RefusesAClosedRecordsetOrAForwardOnlyStreamAndKeepsWhatItShows) {
  testsupport::TempFolder dir;
  testsupport::MakeDatabase(dir / "db1.mdb", kFixture);
  auto conn = std::make_shared<data::Connection>();
  conn->Open(common::ConnectionStringFor((dir / "db1.mdb").string()), "", "");
  const auto open = [&](bool client) {
    auto rs = std::make_shared<data::Recordset>();
    if (client) {
      rs->SetCursorLocation(data::adUseClient);
      rs->Open("SELECT * FROM tbl_Tekstovi", conn, data::adOpenDynamic, data::adLockBatchOptimistic);
    } else {
      rs->Open("SELECT * FROM tbl_Tekstovi", conn);  // the defaults: a forward-only stream
    }
    return rs;
  };
  QWidget parent;
  chapters::DataGrid grid(&parent);
  const auto shown = open(true);
  grid.SetDataSource(shown);
  struct Case {
    const char* name;
    std::shared_ptr<data::Recordset> recordset;
    std::int32_t number;
  } cases[] = {
      {"never opened", std::make_shared<data::Recordset>(), data::ErrorNumber::ObjectClosed},
      {"a forward-only stream", open(false), 7004},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      grid.SetDataSource(c.recordset);
      ADD_FAILURE() << "bound";
    } catch (const data::RuntimeError& e) {
      EXPECT_EQ(e.Number(), c.number);
    }
    EXPECT_EQ(grid.DataSource(), shown);
    EXPECT_EQ(grid.CellText(1, 2), "Konekcija");
  }
  grid.SetDataSource(nullptr);
  EXPECT_EQ(shown.use_count(), 1);  // the grid let go of it
  EXPECT_EQ(grid.model()->rowCount(), 0);
}

// The grid asks only for the cells in view: it paints the first screen of a
// large table while the rows further down are still being read, takes in
// the number of rows after that paint, and a jump to the last row shows that
// row once it has arrived.
TEST_F(Chapter33, TheFirstScreenIsPaintedBeforeTheRestOfTheRowsIsRead) {
  testsupport::MakeDatabase(
      db_,
      std::string(kFixture) +
          "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
          " INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'user' || i, 'Ime' || i FROM n;");
  testsupport::ReadingHeld held;
  Open();
  Display();
  held.WaitUntilHeld();
  // One turn of the event loop paints the first screen; a later one makes the rest of the rows known.
  for (int turn = 0; turn < 5 && grid().model()->rowCount() < 20000; ++turn) QApplication::processEvents();
  EXPECT_EQ(grid().model()->rowCount(), 20000);
  EXPECT_EQ(grid().CellText(0, 1), "mmarkovic");
  EXPECT_TRUE(held.StillHeld()) << "the grid asked for rows out of view";

  held.Release();
  grid().setFocus();
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&grid(), &end);
  form().Window()->repaint();
  EXPECT_EQ(grid().currentIndex().row(), 19999);
  EXPECT_EQ(grid().CellText(19999, 1), "user20000");
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

// The rows are counted while the first screen is painted: the grid shows the
// rows at hand at once, and once the count arrives its scroll range reaches
// the last row of the table, without a key or a scroll of the learner's.
TEST_F(Chapter33, TheScrollRangeReachesTheLastRowOnceTheCountArrives) {
  constexpr int kRows = 20000;
  testsupport::MakeDatabase(
      db_,
      std::string(kFixture) +
          "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
          " INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'user' || i, 'Ime' || i FROM n;");
  testsupport::CountHeld held;
  Open();
  Display();
  held.WaitUntilReached();
  form().Window()->repaint();
  EXPECT_EQ(grid().CellText(0, 1), "mmarkovic");
  EXPECT_LT(grid().model()->rowCount(), kRows) << "the count is still to come";

  held.Release();
  EXPECT_TRUE(QTest::qWaitFor([] { return grid().model()->rowCount() == kRows; }, 30000));
  EXPECT_EQ(grid().verticalHeader()->count(), kRows);
  QScrollBar* bar = grid().verticalScrollBar();
  bar->setValue(bar->maximum());
  form().Window()->repaint();
  const QRect last = grid().visualRect(grid().model()->index(kRows - 1, 1));
  EXPECT_TRUE(grid().viewport()->rect().intersects(last)) << "the last row is out of the scroll range";
  EXPECT_EQ(grid().CellText(kRows - 1, 1), "user20000");
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

// Ctrl+End right after the press, before the grid has painted: the jump
// goes to the last row of the recordset, not of the rows laid out first.
TEST_F(Chapter33, TheLastRowIsReachedEvenBeforeTheFirstPaint) {
  testsupport::MakeDatabase(
      db_,
      std::string(kFixture) +
          "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
          " INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'user' || i, 'Ime' || i FROM n;");
  Open();
  Display();
  grid().setFocus();
  QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&grid(), &end);
  EXPECT_EQ(grid().currentIndex().row(), 4999);
  EXPECT_EQ(grid().model()->rowCount(), 5000);
  EXPECT_EQ(grid().CellText(4999, 1), "user5000");
}

// The window with the sample data, as the README shows it; every heading
// and every caption fits.
TEST_F(Chapter33, PictureWithTheSampleData) {
  testsupport::MakeSampleDatabase(db_);
  Open();
  Display();
  ASSERT_TRUE(CurrentRecorder().TakeBoxes().empty());
  const QFontMetrics headings(grid().horizontalHeader()->font());
  for (int column = 0; column < grid().model()->columnCount(); ++column) {
    SCOPED_TRACE(column);
    EXPECT_LT(headings.horizontalAdvance(grid().Heading(column)), grid().columnWidth(column));
  }
  EXPECT_LE(c().cmdDisplay->sizeHint().width(), c().cmdDisplay->width());
  for (int i = 0; i < 4; ++i) EXPECT_LE(c().optTable(i).sizeHint().width(), c().optTable(i).width());
  const QImage picture = form().Window()->grab().toImage();
  if (const char* folder = std::getenv("TRALMONA_SCREENSHOTS")) {
    EXPECT_TRUE(picture.save(QString(folder) + "/chapter33.png"));
  }
}

// Binding the grid opens the recordset (its rows counted, then read) and
// reads no row again while the grid shows them.
TEST_F(Chapter33, BindingIsOneOpeningThatCountsAndReadsTheRows) {
  testsupport::MakeDatabase(db_, kFixture);
  Open();
  testsupport::RecordingListener listener;
  Display();
  EXPECT_EQ(Shown().size(), 4u);
  const auto events = listener.Take();
  EXPECT_EQ(testsupport::Summaries(events),
            (std::vector<std::string>{"connection Connection.Open: OPEN", "statement Recordset.Open: SELECT",
                                      "statement Recordset.Open: SELECT"}));
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].rows, 3);
  EXPECT_EQ(events[2].recordset, form().Recordset()->Identity());
}

}  // namespace
