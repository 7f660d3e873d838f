// Delete sends at once and shows the row that takes the deleted one's
// place; Refresh reads the table again, changes of other programs included.
#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

struct DeleteCase {
  const char* name;
  int nextPresses;  // from the first row
  int deletes;
  int shownUser;  // index into ThreeUsers()
  QString status;
  std::vector<int> left;  // indexes into ThreeUsers()
};

const DeleteCase kDeleteCases[] = {
    {"InTheMiddle", 1, 1, 2, "Record: 2/2", {0, 2}},
    {"TheLastOfSeveral", 2, 1, 1, "Record: 2/2", {0, 1}},
    {"TheFirst", 0, 1, 1, "Record: 1/2", {1, 2}},
    {"TwiceFromTheFirst", 0, 2, 2, "Record: 1/1", {2}},
};

using Chapter35Delete = Chapter35Test;

TEST_F(Chapter35Delete, ShowsTheFollowingRowOrTheNewLastAndSendsAtOnce) {
  for (const DeleteCase& c : kDeleteCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    CreateUsersFileWithIds(file, ThreeUsers());
    OpenOn(file);
    for (int i = 0; i < c.nextPresses; ++i) Navigate(2);
    for (int i = 0; i < c.deletes; ++i) Press(F::kDelete);
    ExpectNoBoxes();
    EXPECT_EQ(Boxes(), Shown(ThreeUsers()[static_cast<std::size_t>(c.shownUser)]));
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(CurrentLook(), DesignedLook());
    std::vector<User> left;
    for (int i : c.left) left.push_back(ThreeUsers()[static_cast<std::size_t>(i)]);
    EXPECT_EQ(FileUsers(), left);
    Close();
  }
}

// With no row left there is no last row to go back to: the deletion is
// sent all the same and the boxes and the status line are emptied.
TEST_F(Chapter35Delete, OfTheOnlyRowSendsItAndEmptiesTheWindow) {
  OpenWithUsers({ThreeUsers()[0]});
  Press(F::kDelete);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", "", ""}));
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(FileUsers().empty());
  Close();
  EXPECT_TRUE(FileUsers().empty());
}

using Chapter35Refresh = Chapter35Test;

TEST_F(Chapter35Refresh, ShowsWhatAnotherConnectionChangedFromTheFirstRow) {
  OpenWithUsers(ThreeUsers());
  Navigate(3);
  {
    RawConnection other(File());
    other.Exec("UPDATE tbl_Korisnici SET Ime = 'Anica' WHERE UserID = 3;"
               "DELETE FROM tbl_Korisnici WHERE UserID = 12;"
               "INSERT INTO tbl_Korisnici (UserID, Username) VALUES (30, 'novi'), (31, 'drugi');");
  }
  Press(F::kRefresh);
  ExpectNoBoxes();
  User anica = ThreeUsers()[0];
  anica[3] = "Anica";
  EXPECT_EQ(Boxes(), Shown(anica));
  EXPECT_EQ(Status(), "Record: 1/4");  // the third row held before is not restored
  Navigate(3);
  EXPECT_EQ(Boxes(), QStringList({"31", "drugi", "", "", "", "", ""}));
}

}  // namespace
}  // namespace chapter35test
