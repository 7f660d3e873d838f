// Which buttons the learner sees and can use, which boxes are locked and
// what they show, after each action from the second of three rows.
#include <functional>
#include <string>

#include "tests/chapter35/Chapter35Test.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;

// One row of the state table. The steps start on the second of three rows, and every other member
// is what the window must show once they are done.
struct StateCase {
  const char* name;
  std::function<void(Chapter35Test&)> steps;
  Look look;
  std::int32_t mode;
  QStringList boxes;
  QString status;
};

// Counts from 0 while the status line counts from 1, so Row(1) goes with "Record: 2/3".
QStringList Row(int i) { return Shown(ThreeUsers()[static_cast<std::size_t>(i)]); }

// Takes the boxes by value, so the shared lists stay as they are and calls can nest:
// With(With(kEmpty, 0, "21"), 1, "dara") is a new row with only its number and name filled.
QStringList With(QStringList boxes, int row, const QString& text) {
  boxes[row] = text;
  return boxes;
}

const QStringList kEmpty = {"", "", "", "", "", "", ""};

std::vector<StateCase> Cases() {
  return {
      {"FreshlyOpened", [](Chapter35Test&) {}, DesignedLook(), F::kBrowsing, Row(1), "Record: 2/3"},
      {"Editing", [](Chapter35Test& t) { t.Press(F::kEdit); }, EditingLook(), F::kEditing, Row(1), "Record: 2/3"},
      {"Adding", [](Chapter35Test& t) { t.Press(F::kAdd); }, EditingLook(), F::kAdding, kEmpty, "Record: 2/3"},
      {"JustSavedAfterEdit",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Type(3, "Bojana");
         t.Press(F::kSave);
       },
       BrowsingLook(false), F::kBrowsing, With(Row(1), 3, "Bojana"), "Record: 2/3"},
      {"JustSavedAfterAdd",
       [](Chapter35Test& t) {
         // The boxes already show number 21 from the file, but the status line still tells the
         // position and count from before the Add.
         t.Press(F::kAdd);
         t.Type(1, "dara");
         t.Press(F::kSave);
       },
       BrowsingLook(false), F::kBrowsing, With(With(kEmpty, 0, "21"), 1, "dara"), "Record: 2/3"},
      {"AddCancelled",
       [](Chapter35Test& t) {
         t.Press(F::kAdd);
         t.Type(1, "dara");
         t.Press(F::kCancel);
       },
       BrowsingLook(), F::kBrowsing, Row(1), "Record: 2/3"},
      {"EditCancelledAfterAnAdd",
       [](Chapter35Test& t) {
         t.Press(F::kAdd);
         t.Press(F::kCancel);
         // Moves to the third row, so that the edited row and the row kept by Add differ. Cancel
         // must land on the kept one, Row(1), not on the row being edited.
         t.Navigate(2);
         t.Press(F::kEdit);
         t.Type(3, "Cecilija");
         t.Press(F::kCancel);
       },
       BrowsingLook(), F::kBrowsing, Row(1), "Record: 2/3"},
      {"Deleted", [](Chapter35Test& t) { t.Press(F::kDelete); }, DesignedLook(), F::kBrowsing, Row(2), "Record: 2/2"},
      {"Refreshed", [](Chapter35Test& t) { t.Press(F::kRefresh); }, DesignedLook(), F::kBrowsing, Row(0),
       "Record: 1/3"},
      {"MovedAfterSave",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Press(F::kSave);
         // BrowsingLook(false) is expected only straight after Save. This case and the next two
         // check that a move, a delete and a refresh each bring back the plain browsing look.
         t.Navigate(2);
       },
       BrowsingLook(), F::kBrowsing, Row(2), "Record: 3/3"},
      {"DeletedAfterSave",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Press(F::kSave);
         // The third row slides up into the deleted row's place, hence position 2 of 2 with the
         // texts of Row(2).
         t.Press(F::kDelete);
       },
       BrowsingLook(), F::kBrowsing, Row(2), "Record: 2/2"},
      {"RefreshedAfterSave",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Press(F::kSave);
         t.Press(F::kRefresh);
       },
       BrowsingLook(), F::kBrowsing, Row(0), "Record: 1/3"},
      {"EditingAgainAfterSave",
       [](Chapter35Test& t) {
         t.Press(F::kEdit);
         t.Press(F::kSave);
         t.Press(F::kEdit);
       },
       EditingLook(), F::kEditing, Row(1), "Record: 2/3"},
  };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StateCase. Without it a failure would print the raw bytes of the case.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class StateTable : public Chapter35Test, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateTable, ShowsTheStateThatTheActionsLeave) {
  OpenWithUsers(ThreeUsers());
  Navigate(2);  // Next: the second row
  GetParam().steps(*this);
  ExpectNoBoxes();
  EXPECT_EQ(CurrentLook(), GetParam().look);  // the UserID box disabled in every state included
  EXPECT_EQ(Window().CurrentEditMode(), GetParam().mode);
  EXPECT_EQ(Boxes(), GetParam().boxes);
  EXPECT_EQ(Status(), GetParam().status);
}

// Case names become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Chapter35, StateTable, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chapter35test
