// Chapter 3.2 as the learner uses it: choose a name, press the big button,
// read every row in the text box; errors in the standard box.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>
#include <cstdlib>

#include "chapters/frmChapter32.h"
#include "tests/support/OpenHandles.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/Recorder.h"
#include "tests/support/TraceLines.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"

namespace {

using testsupport::CurrentRecorder;

// Ends every row in the box. The line break belongs to it, so expected texts can be joined without
// adding one.
const QString kStars = QString(33, '*') + "\r\n";

// Gives each test its own folder and points the program at a path in it. The file does not exist
// until a test makes it, which has to happen before the button is pressed. The form is one shared
// instance, so it is unloaded after each test to let the next one start from a fresh window.
class Chapter32 : public ::testing::Test {
 protected:
  void SetUp() override { UseDatabase(db_); }
  void TearDown() override { form().Unload(); }

  static chapters::frmChapter32& form() { return chapters::frmChapter32::Instance(); }
  static chapters::frmChapter32Controls& c() { return form().Ctl(); }

  void UseDatabase(const std::filesystem::path& file) { testsupport::UseDatabase(file); }
  void MakeDatabase(const std::string& sql) { testsupport::MakeDatabase(db_, sql); }
  void Open() { form().Show(); }

  // Presses the action button as the learner does and gives what the box shows.
  QString Press() {
    // The click runs its handler before it returns, so the box already holds the final text on the
    // next line.
    c().cmdAction->click();
    return c().txtData->Text();
  }

  testsupport::TempFolder dir_;
  // Must stay below `dir_`, from which it is built: members are initialised in the order they are
  // declared.
  std::filesystem::path db_ = dir_ / "db1.mdb";
};

// No database file is made in this test: the window has to open and show its first state without
// one.
TEST_F(Chapter32, OpensWithTheUsersTableChosenAnEmptyBoxAndTheCaptionInCapitals) {
  Open();
  const QStringList captions = {"tbl_Korisnici", "tbl_Tekstovi", "qry_Korisnici", "qry_Tekstovi"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(c().optTable(i).Caption(), captions[i]);
    EXPECT_EQ(c().optTable(i).Value(), i == 0);
  }
  EXPECT_EQ(form().TableName(), "tbl_Korisnici");
  EXPECT_EQ(c().fraTable->Caption(), "Tabela/Query");
  EXPECT_EQ(c().cmdAction->Caption(), "OTVARANJE KONEKCIJE,\r\nPREUZIMANJE PODATAKA I\r\nZATVARANJE KONEKCIJE.");
  // The caption's line breaks become single blanks in the name given to assistive tools.
  EXPECT_EQ(c().cmdAction->accessibleName(), "OTVARANJE KONEKCIJE, PREUZIMANJE PODATAKA I ZATVARANJE KONEKCIJE.");
  EXPECT_TRUE(c().txtData->Locked());
  EXPECT_EQ(c().txtData->Text(), "");
  EXPECT_EQ(QFontInfo(c().txtData->font()).family(), "Liberation Mono");
}

// The value always starts in column 16: short names are padded, long ones cut.
TEST_F(Chapter32, EveryLabelIsFifteenCharactersWide) {
  // The label is the name with a colon and a blank, filled up or cut to 15 characters. Ime with
  // its colon and blank makes 5, so 10 more blanks follow. Of the name with 20 characters the
  // first 15 stay, and the value x comes right after them.
  struct Case {
    const char* column;
    const char* line;
  } cases[] = {
      {"A", "A:             1"},                      // 1 character
      {"Ime", "Ime:           Milan"},                // 3
      {"Twelve_chars", "Twelve_chars:  2.5"},         // 12
      {"DatumRodjenja", "DatumRodjenja: 1984-02-17"}, // 13: name and ": " exactly
      {"Fourteen_chars", "Fourteen_chars:True"},      // 14: no blank
      {"Fifteen_chars__", "Fifteen_chars__064 111 2233"},     // 15: no colon
      {"Twenty_characters___", "Twenty_charactex"},           // 20: cut to 15
  };
  // The columns stand in the same order as the cases, and there is one row, so line i of the box
  // belongs to case i.
  MakeDatabase(
      "CREATE TABLE tbl_Korisnici (A INTEGER, Ime VARCHAR(50), Twelve_chars DOUBLE, DatumRodjenja DATE,"
      " Fourteen_chars BOOLEAN, Fifteen_chars__ VARCHAR(30), Twenty_characters___ TEXT);"
      "INSERT INTO tbl_Korisnici VALUES (1, 'Milan', 2.5, '1984-02-17', 1, '064 111 2233', 'x');");
  Open();
  const QStringList lines = Press().split("\r\n");
  // Splitting a text that ends in a line break gives one more, empty, part: 7 + 1 + 1 = 9. The
  // check ends the test before a missing line could be read.
  ASSERT_EQ(lines.size(), 9);  // seven fields, the asterisks, and nothing after the last line break
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(cases[i].column);
    EXPECT_EQ(lines[i], cases[i].line);
  }
  EXPECT_EQ(lines[7], QString(33, '*'));
  EXPECT_EQ(lines[8], "");
}

TEST_F(Chapter32, ANullValueLeavesTheLabelAlone) {
  MakeDatabase(
      "CREATE TABLE tbl_Korisnici (Ime VARCHAR(50), Telefon VARCHAR(30), DatumRodjenja DATE);"
      "INSERT INTO tbl_Korisnici VALUES ('Stefan', NULL, NULL);");
  Open();
  // The label keeps its full width with no value after it: "Telefon:" has 8 characters and is
  // followed by 7 blanks.
  EXPECT_EQ(Press(), "Ime:           Stefan\r\nTelefon:       \r\nDatumRodjenja: \r\n" + kStars);
}

// Two rows, the second with a Null phone, compared as one whole text, so the order of the fields
// and every line break count too.
TEST_F(Chapter32, ShowsEveryRowOfATableFieldByFieldEachFollowedByTheAsterisks) {
  MakeDatabase(
      "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT, Username VARCHAR(50),"
      " Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50), DatumRodjenja DATE, Telefon VARCHAR(30));"
      "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon) VALUES"
      " ('mmarkovic', 'demo01', 'Milan', 'Marković', '1984-02-17', '064 111 2233'),"
      " ('sjankovic', 'demo07', 'Stefan', 'Janković', '1983-12-01', NULL);");
  Open();
  const QString expected = QString::fromUtf8(
                               "UserID:        1\r\n"
                               "Username:      mmarkovic\r\n"
                               "Password:      demo01\r\n"
                               "Ime:           Milan\r\n"
                               "Prezime:       Marković\r\n"
                               "DatumRodjenja: 1984-02-17\r\n"
                               "Telefon:       064 111 2233\r\n") +
                           kStars +
                           QString::fromUtf8(
                               "UserID:        2\r\n"
                               "Username:      sjankovic\r\n"
                               "Password:      demo07\r\n"
                               "Ime:           Stefan\r\n"
                               "Prezime:       Janković\r\n"
                               "DatumRodjenja: 1983-12-01\r\n"
                               "Telefon:       \r\n") +
                           kStars;
  EXPECT_EQ(Press(), expected);
  // Pressing again starts from an empty box: the same text, not twice.
  EXPECT_EQ(Press(), expected);
  // Each row gives seven field lines and one of asterisks, so two rows make 2 * 8 = 16 line
  // breaks.
  EXPECT_EQ(c().txtData->toPlainText().count('\n'), 16);
}

// Whether the data layer reports the move to the first row of no rows as an
// error is its own business; either way the box stays empty.
TEST_F(Chapter32, AnEmptyTableLeavesTheBoxEmpty) {
  MakeDatabase("CREATE TABLE tbl_Korisnici (Ime TEXT);");
  Open();
  EXPECT_EQ(Press(), "");
  // No box or one box is accepted. Taking them also keeps a permitted one from being left over.
  EXPECT_LE(CurrentRecorder().TakeBoxes().size(), 1u);
  // Having no rows to walk must not keep the connection from being closed.
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);
}

// Choosing only changes which name the next press reads.
TEST_F(Chapter32, ChoosingANameChangesNothingUntilTheButtonIsPressed) {
  // Each of the four names gives a different text: one view renames the column to Osoba and the
  // other turns the title into capitals. The box alone therefore tells which one was read.
  MakeDatabase(
      "CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana');"
      "CREATE TABLE tbl_Tekstovi (Naslov TEXT); INSERT INTO tbl_Tekstovi VALUES ('Prvi tekst');"
      "CREATE VIEW qry_Korisnici AS SELECT Ime AS Osoba FROM tbl_Korisnici;"
      "CREATE VIEW qry_Tekstovi AS SELECT upper(Naslov) AS Naslov FROM tbl_Tekstovi;");
  Open();
  const QString users = Press();
  EXPECT_EQ(users, "Ime:           Ana\r\n" + kStars);
  struct Case {
    int option;
    QString text;
  } cases[] = {
      {1, "Naslov:        Prvi tekst\r\n" + kStars},
      {2, "Osoba:         Ana\r\n" + kStars},
      {3, "Naslov:        PRVI TEKST\r\n" + kStars},
      {0, users},
  };
  // What the box showed before the next choice. It must still be there after the option is
  // clicked, and only the press may replace it. The last case goes back to the first table, so
  // returning to an earlier choice is tested as well.
  QString shown = users;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.option);
    c().optTable(k.option).click();
    EXPECT_EQ(form().TableName(), c().optTable(k.option).Caption().toStdString());
    EXPECT_EQ(c().txtData->Text(), shown);
    shown = Press();
    EXPECT_EQ(shown, k.text);
  }
}

TEST_F(Chapter32, AMissingDatabaseFileGivesOneErrorBoxAndAnEmptyBox) {
  MakeDatabase("CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana');");
  Open();
  // Fills the box from a good file first, so that the empty box expected later shows that the old
  // text was cleared, not merely that nothing was written.
  Press();
  // Neither this folder nor the file in it exists.
  UseDatabase(dir_ / "Data" / "db1.mdb");
  EXPECT_EQ(Press(), "");
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_EQ(boxes[0].style, ui::vbCritical);
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: -2147467259\r\nOPIS: ")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains("db1.mdb")) << boxes[0].text.toStdString();
}

TEST_F(Chapter32, ANameTheDatabaseDoesNotHoldGivesOneErrorBox) {
  MakeDatabase("CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana');");
  Open();
  // The fourth name, qry_Tekstovi, which this database was made without; the error text has to
  // mention it.
  c().optTable(3).click();
  EXPECT_EQ(Press(), "");
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: -2147217865\r\nOPIS: ")) << boxes[0].text.toStdString();
  EXPECT_TRUE(boxes[0].text.contains("qry_Tekstovi")) << boxes[0].text.toStdString();
}

// A read that fails part-way keeps the lines already written, and the
// clean-up lets go of the file all the same.
TEST_F(Chapter32, AFailedReadKeepsTheLinesWrittenAndReleasesTheFile) {
  // The second number is the lowest a 64-bit integer can hold, and its positive counterpart is one
  // more than the highest, so SQLite's abs() fails on it. The first row reads as 5, the second
  // stops the read, and the 7 is never reached.
  MakeDatabase(
      "CREATE TABLE tbl_Brojevi (N INTEGER);"
      "INSERT INTO tbl_Brojevi VALUES (-5), (-9223372036854775808), (7);"
      "CREATE TABLE tbl_Korisnici (Ime TEXT);"
      "CREATE VIEW qry_Korisnici AS SELECT abs(N) AS Broj FROM tbl_Brojevi;");
  Open();
  c().optTable(2).click();
  // The row read before the failure stays whole, with its asterisks, and nothing of the failed row
  // is added.
  EXPECT_EQ(Press(), "Broj:          5\r\n" + kStars);
  const auto boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  // The error path must close the statement and the connection too, or a handle on the file would
  // remain.
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);
}

// Counts the handles after a press that succeeds and again after one that fails, since each way
// out has to let go of the file.
TEST_F(Chapter32, NothingOfTheDatabaseIsHeldOpenAfterAClick) {
  MakeDatabase("CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana'), ('Vuk');");
  Open();
  Press();
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);
  c().optTable(1).click();  // a table the file does not hold: the error path
  Press();
  EXPECT_EQ(CurrentRecorder().TakeBoxes().size(), 1u);
  EXPECT_EQ(testsupport::OpenHandlesTo(db_), 0);
}

// Leaves the window with another table chosen and text in the box, closes it and opens it again.
// None of that may carry over, and a press must then read the first table.
TEST_F(Chapter32, EveryOpeningStartsWithTheUsersTableAndAnEmptyBox) {
  MakeDatabase(
      "CREATE TABLE tbl_Korisnici (Ime TEXT); INSERT INTO tbl_Korisnici VALUES ('Ana');"
      "CREATE TABLE tbl_Tekstovi (Naslov TEXT); INSERT INTO tbl_Tekstovi VALUES ('Prvi');");
  Open();
  c().optTable(1).click();
  Press();
  form().Window()->close();
  Open();
  EXPECT_TRUE(c().optTable(0).Value());
  EXPECT_EQ(form().TableName(), "tbl_Korisnici");
  EXPECT_EQ(c().txtData->Text(), "");
  EXPECT_EQ(Press(), "Ime:           Ana\r\n" + kStars);
}

// The window with the sample data, as the README shows it; every caption
// must fit its control.
TEST_F(Chapter32, PictureWithTheSampleData) {
  testsupport::MakeSampleDatabase(db_);
  Open();
  Press();
  // Ends the test on any error box, as the picture would otherwise show a failed read instead of
  // the sample data.
  ASSERT_TRUE(CurrentRecorder().TakeBoxes().empty());
  const QFontMetrics button(c().cmdAction->font());
  for (const QString& line : c().cmdAction->Caption().split("\r\n")) {
    SCOPED_TRACE(line.toStdString());
    // Leaves at least 8 pixels of the button's width free, 4 on each side of a centred line.
    EXPECT_LT(button.horizontalAdvance(line), c().cmdAction->width() - 8);
  }
  // The caption has three lines, and their full height must leave the same margin.
  EXPECT_LT(3 * button.lineSpacing(), c().cmdAction->height() - 8);
  for (int i = 0; i < 4; ++i) {
    const auto& option = c().optTable(i);
    EXPECT_LE(option.sizeHint().width(), option.width());
    EXPECT_LE(option.geometry().bottom(), c().fraTable->contentsRect().bottom());
  }
  const QImage picture = form().Window()->grab().toImage();
  // The size of the image is in device pixels and that of the window is not: at a ratio of 2, a
  // window 400 wide gives an image 800 wide.
  EXPECT_EQ(picture.size(), form().Window()->size() * picture.devicePixelRatio());
  if (const char* folder = std::getenv("TRALMONA_SCREENSHOTS")) {
    EXPECT_TRUE(picture.save(QString(folder) + "/chapter32.png"));
  }
}

// One click is one statement, its rows all read, between the connection's
// opening and closing; walking the rows sends nothing more.
TEST_F(Chapter32, OneClickIsTheConnectionAndOneStatementWithEveryRow) {
  // Four rows, so the number reported with the statement shows whether it was read to its end.
  testsupport::CreateUsersFile(db_, testsupport::NumberedUsers(4));
  Open();
  // Made after the window is open, so only what the press causes is recorded.
  testsupport::RecordingListener listener;
  Press();
  const auto events = listener.Take();
  // Comparing the whole list shows both the order and that nothing else was sent, such as a
  // statement for each row.
  EXPECT_EQ(testsupport::Summaries(events),
            (std::vector<std::string>{"connection Connection.Open: OPEN", "statement Recordset.Open: SELECT",
                                      "connection Connection.Close: CLOSE"}));
  // The events are read by index below, so a wrong number of them ends the test here.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].sql, "OPEN " + db_.string());
  EXPECT_EQ(events[1].sql, "SELECT * FROM tbl_Korisnici");
  EXPECT_EQ(events[1].rows, 4);
}

}  // namespace
