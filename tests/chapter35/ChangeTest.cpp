// Add, Edit, Save and Cancel as the learner uses them, and what each Save
// leaves in the file, read back through a connection of its own.
#include "data/values/TextForm.h"
#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

User WithCell(User user, int column, std::optional<std::string> text) {
  user[static_cast<std::size_t>(column)] = std::move(text);
  return user;
}

std::vector<User> PlusOne(const User& added) {
  std::vector<User> users = ThreeUsers();
  users.push_back(added);
  return users;
}

using Chapter35Change = Chapter35Test;

TEST_F(Chapter35Change, AddThenSaveInsertsTheRowAndShowsTheNumberTheDatabaseGaveIt) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);
  const QStringList typed = {"", "dara", "lozinka", "Đorđe", "Đurić", "2001-02-28", ""};
  for (int row = 1; row < 7; ++row) Type(row, typed[row]);
  Press(F::kSave);

  EXPECT_EQ(FileUsers(), PlusOne(User{"21", "dara", "lozinka", "Đorđe", "Đurić", "2001-02-28", std::nullopt}));
  QStringList shown = typed;
  shown[0] = "21";
  EXPECT_EQ(Boxes(), shown);
  EXPECT_EQ(Status(), "Record: 2/3");  // as before Add, until the next display
  EXPECT_EQ(CurrentLook(), BrowsingLook(false));

  Navigate(3);  // Last: the new row, now shown by the record view
  EXPECT_EQ(Boxes(), shown);
  EXPECT_EQ(Status(), "Record: 4/4");
  EXPECT_EQ(CurrentLook(), BrowsingLook());
}

TEST_F(Chapter35Change, SaveAfterEditWritesTheRowAndStaysOnIt) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kEdit);
  Type(3, "Bojana");
  Type(5, "1985-12-25");
  Type(6, "064 555");
  Press(F::kSave);

  std::vector<User> expected = ThreeUsers();
  expected[1] = User{"7", "bojan", "tajna2", "Bojana", "Bojić", "1985-12-25", "064 555"};
  EXPECT_EQ(FileUsers(), expected);
  EXPECT_EQ(Status(), "Record: 2/3");
  Navigate(1);  // Previous from the saved row: the first row
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  Navigate(2);
  EXPECT_EQ(Boxes(), Shown(expected[1]));
}

// A Serbian learner closes a date with a dot; it is read as the same date
// and shown again in the desktop's form, without the dot.
TEST_F(Chapter35Change, ADateClosedByADotInTheLearnersFormIsSaved) {
  data::TextForm serbian = data::TextForm::C();
  serbian.dateOrder = data::TextForm::DateOrder::DayMonthYear;
  serbian.dateSeparator = '.';
  serbian.decimalSeparator = ',';
  data::SetCurrentTextForm(serbian);
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kEdit);
  Type(5, "25.12.1985.");
  Press(F::kSave);
  EXPECT_EQ(FileUsers()[1][5], std::optional<std::string>("1985-12-25"));
  Navigate(1);
  Navigate(2);  // the row shown afresh
  EXPECT_EQ(C().view.txtField(5).Text(), "25.12.1985");
  ExpectNoBoxes();
}

TEST_F(Chapter35Change, AnEmptiedBoxWritesNullAndTheUserIdIsNeverWritten) {
  OpenWithUsers(ThreeUsers());
  Press(F::kEdit);
  Type(0, "99");  // the UserID box is disabled: nothing can be typed into it
  EXPECT_EQ(C().view.txtField(0).Text(), "3");
  Type(2, "");
  Type(6, "");
  // Even a number the program itself put into the box is not written.
  C().view.txtField(0).SetText("99");
  Press(F::kSave);

  std::vector<User> expected = ThreeUsers();
  expected[0] = WithCell(WithCell(expected[0], 2, std::nullopt), 6, std::nullopt);
  EXPECT_EQ(FileUsers(), expected);
}

TEST_F(Chapter35Change, ANewRowGetsItsNumberFromTheDatabaseWhateverTheUserIdBoxHolds) {
  OpenWithUsers(ThreeUsers());
  Press(F::kAdd);
  Type(1, "dara");
  C().view.txtField(0).SetText("99");
  Press(F::kSave);
  EXPECT_EQ(FileUsers(), PlusOne(User{"21", "dara", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt}));
  EXPECT_EQ(C().view.txtField(0).Text(), "21");
}

TEST_F(Chapter35Change, AddThenCancelReturnsToTheRowThatWasCurrent) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);
  Type(1, "dara");
  Press(F::kCancel);
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
  EXPECT_EQ(Status(), "Record: 2/3");
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(FileUsers(), ThreeUsers());
}

TEST_F(Chapter35Change, EditThenCancelGoesToTheRowOfTheLatestAdd) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  Press(F::kAdd);  // keeps the second row
  Press(F::kCancel);
  Navigate(3);
  Press(F::kEdit);
  Type(4, "Nova");
  Press(F::kCancel);
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));  // not the edited third row

  Navigate(0);
  Press(F::kAdd);  // now keeps the first row
  Type(1, "dara");
  Press(F::kSave);
  Navigate(2);
  EXPECT_EQ(TakeBeeps(), 1);  // the saved row is the last: Next goes nowhere
  Press(F::kEdit);
  Press(F::kCancel);
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  EXPECT_EQ(Status(), "Record: 1/4");
  EXPECT_EQ(FileUsers().size(), 4u);
}

TEST_F(Chapter35Change, EditThenCancelWithoutAnyAddGoesToTheFirstRow) {
  OpenWithUsers(ThreeUsers());
  Navigate(3);
  Press(F::kEdit);
  Type(3, "Cecilija");
  Press(F::kCancel);
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  EXPECT_EQ(Status(), "Record: 1/3");
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(FileUsers(), ThreeUsers());
}

TEST_F(Chapter35Change, AnEmptyTableShowsNothingUntilARowIsAddedAndSaved) {
  OpenWithUsers({});
  EXPECT_EQ(Boxes(), QStringList({"", "", "", "", "", "", ""}));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(CurrentLook(), DesignedLook());
  Press(F::kAdd);
  Type(1, "prvi");
  Press(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(FileUsers(), std::vector<User>({User{"21", "prvi", std::nullopt, std::nullopt, std::nullopt,
                                                 std::nullopt, std::nullopt}}));
  EXPECT_EQ(C().view.txtField(0).Text(), "21");
  EXPECT_EQ(Status(), "");  // until the next display
  Navigate(0);
  EXPECT_EQ(Status(), "Record: 1/1");
}

// With no row to go to, Cancel drops the new row and goes nowhere.
TEST_F(Chapter35Change, AddOnAnEmptyTableThenCancelLeavesItEmpty) {
  OpenWithUsers({});
  Press(F::kAdd);
  Type(1, "prvi");
  Press(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(Window().CurrentEditMode(), F::kBrowsing);
  EXPECT_TRUE(FileUsers().empty());
}

// Tab reaches the buttons that lie beneath Add and Edit; Space presses them.
class Chapter35Keyboard : public Chapter35Test {
 public:
  void TabTo(Action action) {
    QWidget* window = Window().Window();
    C().view.cmdNavigation(3).setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 6 && window->focusWidget() != &C().cmdAction(action); ++i)
      PressKey(*window->focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(window->focusWidget(), &C().cmdAction(action));
  }
  void PressSpace(Action action) { PressKey(C().cmdAction(action), Qt::Key_Space); }
};

TEST_F(Chapter35Keyboard, SaveReachedBeneathAddWritesTheShownRowAndShowsTheBrowsingLook) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);
  TabTo(F::kSave);
  PressSpace(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(FileUsers(), ThreeUsers());  // written back unchanged
  EXPECT_EQ(CurrentLook(), BrowsingLook());
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[1]));
}

TEST_F(Chapter35Keyboard, CancelReachedBeneathEditRunsCancelsSteps) {
  OpenWithUsers(ThreeUsers());
  Navigate(3);
  TabTo(F::kCancel);
  PressSpace(F::kCancel);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes(), Shown(ThreeUsers()[0]));
  EXPECT_EQ(Status(), "Record: 1/3");
  EXPECT_EQ(CurrentLook(), BrowsingLook());
}

}  // namespace
}  // namespace chapter35test
