// Chapter 3.5 with the conflicts panel beside it: a Save that meets another
// writer's change keeps the window editing, as it always did; the panel
// shows the three values and settles the conflict either way, and the next
// Save stores the learner's value or changes nothing.
#include <QPushButton>

#include "conflicts/ConflictsPanel.h"
#include "data/errors/RuntimeError.h"
#include "tests/chapter35/Chapter35Test.h"
#include "tests/conflicts/PanelChecks.h"

namespace chapter35test {
namespace {

class Chapter35Conflicts : public Chapter35Test {
 public:
  void TearDown() override {
    panel.reset();
    Chapter35Test::TearDown();
  }
  // The first row's Ime edited, another writer changes it before Save.
  void SaveIntoAnotherWritersChange() {
    OpenWithUsers(ThreeUsers());
    panel = std::make_unique<conflicts::ConflictsPanel>();
    panel->Follow(&Window());
    Press(Action::kEdit);
    Type(3, "Anja");
    RawConnection(File()).Exec("UPDATE tbl_Korisnici SET Ime = 'Anka' WHERE UserID = 3");
    Press(Action::kSave);
    ExpectError(data::ErrorNumber::RowNotLocatable, QString("changed by another user"));
    EXPECT_EQ(CurrentLook(), EditingLook()) << "the window stays editing, the typed text in place";
  }
  std::unique_ptr<conflicts::ConflictsPanel> panel;
};

TEST_F(Chapter35Conflicts, EachChoiceThenTheNextSave) {
  const struct {
    const char* name;
    bool keepMine;
    const char* boxAfterChoice;
    const char* storedAfterSave;
  } cases[] = {
      {"keep mine", true, "Anja", "Anja"},
      {"take theirs", false, "Anka", "Anka"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    SaveIntoAnotherWritersChange();
    ASSERT_EQ(panel->RowsShown(), 1);
    EXPECT_EQ(conflictstest::TableLines(*panel, 0), QStringList{"Ime | Anja* | Ana | Anka*"});
    conflictstest::ExpectNamedForScreenReader(*panel, 0);
    (k.keepMine ? panel->KeepMineButton(0) : panel->TakeTheirsButton(0))->click();
    ExpectNoBoxes();
    EXPECT_EQ(panel->RowsShown(), 0);
    EXPECT_EQ(Boxes()[3], k.boxAfterChoice);
    std::vector<User> expected = FileUsers();
    Press(Action::kSave);
    ExpectNoBoxes();
    expected[0][3] = k.storedAfterSave;
    EXPECT_EQ(FileUsers(), expected) << "nothing else of the row changes";
    // Showing the row again locked the boxes, as every ShowRecord of this window does; Save leaves the lock.
    EXPECT_EQ(CurrentLook(), BrowsingLook(/*locked=*/!k.keepMine));
    Close();
    panel.reset();
    std::filesystem::remove(File());
  }
}

// Delete sends at once too: a row the learner deleted that another writer
// changed meanwhile stays deleted in the window and waits.
TEST_F(Chapter35Conflicts, ADeleteThatMetAnotherWritersChange) {
  const struct {
    const char* name;
    bool keepMine;
    std::size_t usersAfterNextSend;
  } cases[] = {
      {"keep the delete", true, 2},
      {"take theirs", false, 3},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    OpenWithUsers(ThreeUsers());
    panel = std::make_unique<conflicts::ConflictsPanel>();
    panel->Follow(&Window());
    RawConnection(File()).Exec("UPDATE tbl_Korisnici SET Ime = 'Anka' WHERE UserID = 3");
    Press(Action::kDelete);
    ExpectError(data::ErrorNumber::RowNotLocatable, QString("changed by another user"));
    ASSERT_EQ(panel->RowsShown(), 1);
    EXPECT_EQ(conflictstest::TableLines(*panel, 0), QStringList{"Ime | (obrisan)* | Ana | Anka*"});
    conflictstest::ExpectNamedForScreenReader(*panel, 0);
    (k.keepMine ? panel->KeepMineButton(0) : panel->TakeTheirsButton(0))->click();
    ExpectNoBoxes();
    EXPECT_EQ(panel->RowsShown(), 0);
    // The boxes still show the deleted row, as after every failed Delete:
    // the learner moves, then sends with the Save of the row shown.
    Navigate(0);
    EXPECT_EQ(Status(), QString("Record: 1/%1").arg(k.usersAfterNextSend));
    Press(Action::kEdit);
    Press(Action::kSave);
    ExpectNoBoxes();
    ASSERT_EQ(FileUsers().size(), k.usersAfterNextSend);
    EXPECT_EQ(FileUsers()[0][3], k.keepMine ? "Bojan" : "Anka");
    Close();
    panel.reset();
    std::filesystem::remove(File());
  }
}

}  // namespace
}  // namespace chapter35test
