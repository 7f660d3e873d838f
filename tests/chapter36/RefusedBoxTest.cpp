// The write-back before every move: a box its column refuses keeps the
// learner on the row with every box as typed, and one error box says which
// and why; a value the row already holds is never refused, whatever another
// program stored there.
#include <sqlite3.h>

#include "tests/chapter36/Chapter36Fixture.h"

namespace chapter36test {
namespace {

// The column's type and bytes as the file holds them.
std::string StoredBytes(const std::filesystem::path& file, long long userId, const std::string& column) {
  const auto rows = RawConnection(file).Rows("SELECT typeof(" + column + ") || ':' || hex(" + column +
                                             ") FROM tbl_Korisnici WHERE UserID = " + std::to_string(userId));
  return rows.empty() ? "no such row" : rows[0][0].value_or("");
}

struct RefusedCase {
  const char* name;
  int box;
  QString refused;
  QString corrected;
  const char* column;
  const char* reason;
};

const RefusedCase kRefused[] = {
    {"NoSuchDay", 5, "1990-02-30", "1990-02-28", "DatumRodjenja", "no such day"},
    {"EmptyDate", 5, "", "1990-03-01", "DatumRodjenja", "empty"},
    {"NameTooLong", 1, QString(51, 'n'), QString(50, 'n'), "Username", "at most 50"},
};

// How the learner moves on: one of the navigation buttons, or the send.
enum class MoveOn { First, Previous, Next, Last, Send };
const MoveOn kMoves[] = {MoveOn::First, MoveOn::Previous, MoveOn::Next, MoveOn::Last, MoveOn::Send};

class Chapter36RefusedBox : public Chapter36 {
 protected:
  void Do(MoveOn how) {
    if (how == MoveOn::Send) {
      Send();
    } else {
      Press(static_cast<Navigation>(how));
    }
  }
  // Takes the boxes shown and expects one standard error box about `c`.
  void ExpectRefusal(const RefusedCase& c) {
    const auto boxes = recorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u) << (boxes.empty() ? "" : boxes.back().text.toStdString());
    ExpectErrorBox(boxes[0]);
    EXPECT_TRUE(boxes[0].text.contains(c.column)) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains(c.reason)) << boxes[0].text.toStdString();
  }
};

TEST_F(Chapter36RefusedBox, KeepsTheLearnerOnTheRowWithEveryBoxAsTyped) {
  for (const RefusedCase& c : kRefused) {
    for (MoveOn how : kMoves) {
      SCOPED_TRACE(std::string(c.name) + " then " + std::to_string(static_cast<int>(how)));
      testsupport::TempFolder folder;
      file = folder / "db1.mdb";
      common::g_sConnString = common::ConnectionStringFor(file.string());
      CreateUsersFile(file, ThreeUsers());
      OpenWindow();
      Press(Next);  // the second row: every button would move from it
      Type(2, "nova");
      Type(3, "Bojana");
      Type(c.box, c.refused);
      Type(6, "064 555");
      QStringList typed = Shown();

      Do(how);
      ExpectRefusal(c);
      EXPECT_EQ(recorder().TakeBeeps(), 0);
      EXPECT_EQ(Shown(), typed);
      EXPECT_EQ(Status(), "Record: 2/3");
      EXPECT_EQ(ReadUsers(file), ThreeUsers());

      // Corrected, the same button carries every typed value.
      Type(c.box, c.corrected);
      typed = Shown();
      Do(how);
      EXPECT_FALSE(recorder().HasUntakenBoxes());
      recorder().TakeBeeps();
      if (how != MoveOn::Send) Send();
      EXPECT_FALSE(recorder().HasUntakenBoxes());
      std::vector<User> expected = ThreeUsers();
      User& second = expected[1];
      second.Password = "nova";
      second.Ime = "Bojana";
      second.Telefon = "064 555";
      if (c.box == 1) second.Username = c.corrected.toStdString();
      if (c.box == 5) second.DatumRodjenja = c.corrected.toStdString();
      EXPECT_EQ(ReadUsers(file), expected);
      CloseWindow();
    }
  }
}

// On an empty table every write-back finds no row: one box, and no move.
TEST_F(Chapter36RefusedBox, OnAnEmptyTableEachButtonShowsOneBox) {
  CreateUsersFile(file, {});
  OpenWindow();
  for (Navigation button : {First, Previous, Next, Last}) {
    SCOPED_TRACE(button);
    Type(3, "Typed");
    Press(button);
    const auto boxes = recorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    ExpectErrorBox(boxes[0]);
    EXPECT_TRUE(boxes[0].text.startsWith("BROJ: 3021\r\n")) << boxes[0].text.toStdString();
    EXPECT_EQ(recorder().TakeBeeps(), 0);
    EXPECT_EQ(Box(3).Text(), "Typed");
    EXPECT_EQ(Status(), "");
  }
  CloseWindow();
}

struct StoredCase {
  const char* name;
  const char* column;
  const char* storedSql;  // what another program put there, as an SQL expression
};

const StoredCase kStored[] = {
    {"NameLongerThanTheField", "Username", "printf('%.60c', 'x')"},
    {"TextWithNul", "Prezime", "CAST(X'410042' AS TEXT)"},
    {"DateThatIsNoDay", "DatumRodjenja", "'1990-02-30'"},
};

// The first row holds a value this program would not write; moving off it
// writes back what it holds, which is no change, and the typing goes with it.
TEST_F(Chapter36RefusedBox, AValueTheRowAlreadyHoldsIsNeverRefused) {
  for (const StoredCase& c : kStored) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    file = folder / "db1.mdb";
    common::g_sConnString = common::ConnectionStringFor(file.string());
    CreateUsersFile(file, ThreeUsers());
    ASSERT_EQ(RawConnection(file).Exec(std::string("UPDATE tbl_Korisnici SET ") + c.column + " = " + c.storedSql +
                                       " WHERE UserID = 1"),
              SQLITE_OK);
    const std::string stored = StoredBytes(file, 1, c.column);
    OpenWindow();
    const QStringList shown = Shown();
    Type(3, "Anja");
    Type(6, "011-999");
    Press(Next);
    EXPECT_FALSE(recorder().HasUntakenBoxes());
    EXPECT_EQ(Status(), "Record: 2/3");
    Press(Previous);
    EXPECT_FALSE(recorder().HasUntakenBoxes());
    QStringList expectedShown = shown;
    expectedShown[3] = "Anja";
    expectedShown[6] = "011-999";
    EXPECT_EQ(Shown(), expectedShown);
    Send();
    EXPECT_FALSE(recorder().HasUntakenBoxes());
    EXPECT_EQ(StoredBytes(file, 1, c.column), stored);
    EXPECT_EQ(StoredBytes(file, 1, "Ime"), "text:" + QByteArray("Anja").toHex().toUpper().toStdString());
    EXPECT_EQ(StoredBytes(file, 1, "Telefon"), "text:" + QByteArray("011-999").toHex().toUpper().toStdString());
    CloseWindow();
  }
}

}  // namespace
}  // namespace chapter36test
