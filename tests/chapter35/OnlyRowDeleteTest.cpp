// Deleting the last row left: the deletion is sent at once like any other,
// and the window looks as it does when it opens on an empty table. Add and
// Save then insert exactly the new row; Add and Cancel drop it.
#include <functional>

#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

const QStringList kEmptyBoxes = {"", "", "", "", "", "", ""};

struct OnlyRowCase {
  const char* name;
  std::vector<User> users;                   // in the file at opening
  std::function<void(Chapter35Test&)> steps;  // up to the last Delete
  Look look;                                 // after it
};

std::vector<OnlyRowCase> OnlyRowCases() {
  return {
      {"TheOnlyRowAtOpening", {ThreeUsers()[1]}, [](Chapter35Test& t) { t.Press(F::kDelete); }, DesignedLook()},
      {"TheLastOfThreeOneAfterAnother", ThreeUsers(),
       [](Chapter35Test& t) {
         for (int i = 0; i < 3; ++i) t.Press(F::kDelete);
       },
       DesignedLook()},
      // Save leaves the boxes unlocked; the emptied window locks them again.
      {"ARowJustAddedToAnEmptyTable", {},
       [](Chapter35Test& t) {
         t.Press(F::kAdd);
         t.Type(1, "kratko");
         t.Press(F::kSave);
         t.Press(F::kDelete);
       },
       BrowsingLook()},
  };
}

using Chapter35OnlyRow = Chapter35Test;

TEST_F(Chapter35OnlyRow, IsDeletedAtOnceAndTheWindowLooksAsOverAnEmptyTable) {
  for (const OnlyRowCase& c : OnlyRowCases()) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    CreateUsersFileWithIds(file, c.users, kLastNumberUsed);
    OpenOn(file);
    c.steps(*this);
    ExpectNoBoxes();
    EXPECT_TRUE(FileUsers().empty());  // sent, not waiting in the recordset
    EXPECT_EQ(Boxes(), kEmptyBoxes);
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(CurrentLook(), c.look);
    EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
    Close();
    EXPECT_TRUE(FileUsers().empty());
  }
}

// Nothing of the deleted row waits to go with a later send.
TEST_F(Chapter35OnlyRow, AddAndSaveAfterwardsInsertExactlyTheNewRow) {
  OpenWithUsers({ThreeUsers()[0]});
  Press(F::kDelete);
  ExpectNoBoxes();
  Press(F::kAdd);
  Type(1, "nova");
  Type(3, "Nada");
  Press(F::kSave);
  ExpectNoBoxes();
  const User added{"21", "nova", std::nullopt, "Nada", std::nullopt, std::nullopt, std::nullopt};
  EXPECT_EQ(FileUsers(), std::vector<User>{added});
  EXPECT_EQ(C().view.txtField(0).Text(), "21");
  Navigate(0);
  EXPECT_EQ(Boxes(), Shown(added));
  EXPECT_EQ(Status(), "Record: 1/1");
  Close();
  EXPECT_EQ(FileUsers(), std::vector<User>{added});
}

// With no row to go back to, Cancel still drops the new row and leaves the
// editing look.
TEST_F(Chapter35OnlyRow, AddAndCancelAfterwardsDropTheNewRowAndShowTheBrowsingLook) {
  OpenWithUsers({ThreeUsers()[0]});
  Press(F::kDelete);
  Press(F::kAdd);
  Type(1, "nikad");
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
  EXPECT_EQ(Status(), "");
  Press(F::kEdit);  // nothing to edit; Cancel leaves again
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  Close();
  EXPECT_TRUE(FileUsers().empty());
}

}  // namespace
}  // namespace chapter35test
