// The window object outlives each closing: its controls come back as
// designed, the mode is reset by the next opening, the kept row never is.
#include <functional>

#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

using Chapter35Lifetime = Chapter35Test;

struct PendingCase {
  const char* name;
  std::function<void(Chapter35Test&)> steps;
};

TEST_F(Chapter35Lifetime, ClosingWhileEditingOrAddingAsksNothingAndDropsTheChange) {
  const PendingCase cases[] = {
      {"Editing", [](Chapter35Test& t) { t.Press(F::kEdit); }},
      {"Adding", [](Chapter35Test& t) { t.Press(F::kAdd); }},
      // The Password was copied into the row before the date was refused.
      {"EditingAfterARefusedSave",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Type(2, "nova");
         t.Type(5, "2001-02-30");
         t.Press(F::kSave);
         t.ExpectError(data::ErrorNumber::MultipleStepErrors);
       }},
      {"AddingAfterARefusedSave",
       [](Chapter35Test& t) {
         t.Press(F::kAdd);
         t.Type(1, "neko");
         t.Type(5, "2001-02-30");
         t.Press(F::kSave);
         t.ExpectError(data::ErrorNumber::MultipleStepErrors);
       }},
  };
  for (const PendingCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder folder;
    const auto file = folder / "db1.mdb";
    CreateUsersFileWithIds(file, ThreeUsers());
    OpenOn(file);
    c.steps(*this);
    Type(3, "Neko");
    Close();
    ExpectNoBoxes();
    EXPECT_FALSE(Window().IsLoaded());
    EXPECT_EQ(FileUsers(), ThreeUsers());

    OpenOn(file);
    EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
    EXPECT_EQ(CurrentLook(), DesignedLook());
    EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
    EXPECT_EQ(Status(), "Record: 1/3");
    Close();
  }
}

TEST_F(Chapter35Lifetime, TheConnectionIsHeldFromOpeningUntilClosing) {
  CreateUsersFileWithIds(dir_ / "db1.mdb", ThreeUsers());
  EXPECT_EQ(OpenHandlesTo(dir_ / "db1.mdb"), 0);
  OpenOn(dir_ / "db1.mdb");
  Navigate(2);
  Press(F::kEdit);
  Press(F::kSave);
  EXPECT_EQ(OpenHandlesTo(File()), 1);
  Close();
  EXPECT_EQ(OpenHandlesTo(File()), 0);
}

TEST_F(Chapter35Lifetime, TheModeOutlivesClosingUntilAnOpeningGetsToItsEnd) {
  OpenWithUsers(ThreeUsers());
  Press(F::kAdd);
  Close();
  EXPECT_EQ(Window().CurrentEditMode(), F::kAdding);

  OpenOn(dir_ / "missing.mdb");
  ExpectError(data::ErrorNumber::ProviderFailure);
  EXPECT_EQ(Window().CurrentEditMode(), F::kAdding);  // the failed opening never reset it
  EXPECT_EQ(CurrentLook(), DesignedLook());
  Close();

  OpenOn(dir_ / "db1.mdb");
  EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
}

// The row that Add kept stays kept across closings; the next opening's
// recordset does not hold it, so Cancel goes to the first row until an Add of
// this opening keeps a row of its own.
TEST_F(Chapter35Lifetime, TheRowKeptByAddOutlivesClosing) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);
  Press(F::kCancel);
  Close();

  OpenOn(File());
  Navigate(3);
  Press(F::kEdit);
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  EXPECT_EQ(CurrentLook(), BrowsingLook());

  Navigate(3);
  EXPECT_EQ(FileUsers(), ThreeUsers());
  Press(F::kAdd);
  Press(F::kCancel);
  Press(F::kEdit);
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[2]));
  EXPECT_EQ(CurrentLook(), BrowsingLook());
}

}  // namespace
}  // namespace chapter35test
