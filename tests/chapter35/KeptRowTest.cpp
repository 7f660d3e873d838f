// Cancel goes back to the row kept by the latest Add only while that row is
// one of the rows the recordset holds. A bookmark from rows read before a
// Refresh or in an earlier opening, or of a row deleted since, counts as no
// bookmark: Cancel drops the change and shows the first row.
#include <functional>

#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

struct KeptRowCase {
  const char* name;
  std::function<void(Chapter35Test&)> afterAdd;  // once Add and Cancel kept the second row
  int editedRow;                                 // index into ThreeUsers(), current when Edit is pressed
};

std::vector<KeptRowCase> KeptRowCases() {
  return {
      {"AfterRefresh",
       [](Chapter35Test& t) {
         t.Press(F::kRefresh);
         t.Navigate(3);
       },
       2},
      {"InALaterOpening",
       [](Chapter35Test& t) {
         t.Close();
         t.OpenOn(t.File());
         t.Navigate(3);
       },
       2},
      {"AfterTheKeptRowWasDeleted", [](Chapter35Test& t) { t.Press(F::kDelete); }, 2},
  };
}

using Chapter35KeptRow = Chapter35Test;

TEST_F(Chapter35KeptRow, ThatIsNoLongerThereCountsAsNoneAndCancelGoesToTheFirstRow) {
  for (const KeptRowCase& c : KeptRowCases()) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    CreateUsersFileWithIds(file, ThreeUsers());
    OpenOn(file);
    Navigate(2);
    Press(F::kAdd);
    Press(F::kCancel);
    c.afterAdd(*this);
    const std::vector<User> inFile = FileUsers();
    ASSERT_EQ(Boxes(), Shown(ThreeUsers()[static_cast<std::size_t>(c.editedRow)]));

    Press(F::kEdit);
    Type(3, "Otkazano");
    Press(F::kCancel);
    ExpectNoBoxes();
    EXPECT_EQ(Boxes(), Shown(inFile.front()));
    EXPECT_EQ(Status(), "Record: 1/" + QString::number(inFile.size()));
    EXPECT_EQ(CurrentLook(), BrowsingLook());
    EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);

    // The typed name went nowhere: not into the row, not into the file.
    Navigate(3);
    EXPECT_EQ(Boxes(), Shown(ThreeUsers()[static_cast<std::size_t>(c.editedRow)]));
    Close();
    EXPECT_EQ(FileUsers(), inFile);
  }
}

// A kept row that is still there is where Cancel goes, after Add and Edit alike.
TEST_F(Chapter35KeptRow, ThatIsStillThereIsWhereCancelGoes) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);
  Press(F::kCancel);
  Press(F::kRefresh);
  Navigate(2);
  Press(F::kAdd);  // keeps the second row of the rows read again
  Type(1, "nikad");
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
  EXPECT_EQ(Status(), "Record: 2/3");
  Navigate(3);
  Press(F::kEdit);
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
  EXPECT_EQ(FileUsers(), ThreeUsers());
}

}  // namespace
}  // namespace chapter35test
