// Browsing and editing with no connection open: every change waits in the
// recordset, and the file is not touched until the learner sends.
#include "tests/chapter36/Chapter36Fixture.h"

namespace chapter36test {
namespace {

using Chapter36Disconnected = Chapter36;

TEST_F(Chapter36Disconnected, AnotherProgramMayLockTheFileWhileTheLearnerEdits) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  EXPECT_EQ(OpenHandlesTo(file), 0);
  RawConnection other(file);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE"), 0) << other.LastMessage();

  Type(3, "Anja");
  Press(Next);
  Type(4, "Bojovic");
  Press(Last);
  Press(First);
  EXPECT_EQ(Box(3).Text(), "Anja");  // the edit waits in the row
  Press(Next);
  EXPECT_EQ(Box(4).Text(), "Bojovic");
  EXPECT_EQ(Status(), "Record: 2/3");
  EXPECT_EQ(OpenHandlesTo(file), 1);  // the other program's alone
  EXPECT_FALSE(recorder().HasUntakenBoxes());

  ASSERT_EQ(other.Exec("COMMIT"), 0) << other.LastMessage();
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  auto expected = ThreeUsers();
  expected[0].Ime = "Anja";
  expected[1].Prezime = "Bojovic";
  EXPECT_EQ(ReadUsers(file), expected);
  CloseWindow();
}

TEST_F(Chapter36Disconnected, ClosingWithoutSendingLeavesTheFileAsItWas) {
  CreateUsersFile(file, ThreeUsers());
  const std::string before = FileBytes(file);
  OpenWindow();
  for (Navigation button : {Next, Next, Previous}) {
    Type(1, "changed");
    Type(5, "2000-01-01");
    Press(button);
  }
  Type(6, "typed, never moved away from");
  CloseWindow();
  EXPECT_EQ(FileBytes(file), before);
  EXPECT_EQ(OpenHandlesTo(file), 0);

  OpenWindow();  // and the next opening reads what the file holds
  EXPECT_EQ(Shown(), BoxTexts(ThreeUsers()[0], 1, "1990-05-17"));
  CloseWindow();
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(Chapter36Disconnected, TextTypedIntoTheUserIdBoxIsNeverWritten) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(0, "99");
  Type(3, "Anja");
  Press(Next);
  EXPECT_EQ(Box(0).Text(), "2");
  Press(Previous);
  EXPECT_EQ(Box(0).Text(), "1");  // the row kept its own number
  EXPECT_EQ(Box(3).Text(), "Anja");
  Type(0, "not a number");
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(ReadUserIds(file), (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(ReadUsers(file)[0].Ime, "Anja");
  CloseWindow();
}

// At either end the boxes go into the row first; then the beep and the
// step back, which shows the row with what was typed.
TEST_F(Chapter36Disconnected, TheBoxesAreWrittenBackBeforeTheBeepAtEitherEnd) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "First edited");
  Press(Previous);
  EXPECT_EQ(recorder().TakeBeeps(), 1);
  EXPECT_EQ(Status(), "Record: 1/3");
  EXPECT_EQ(Box(3).Text(), "First edited");

  Press(Last);
  Type(3, "Last edited");
  Press(Next);
  EXPECT_EQ(recorder().TakeBeeps(), 1);
  EXPECT_EQ(Status(), "Record: 3/3");
  EXPECT_EQ(Box(3).Text(), "Last edited");
  Press(First);
  EXPECT_EQ(recorder().TakeBeeps(), 0);
  EXPECT_EQ(Box(3).Text(), "First edited");
  CloseWindow();
}

// A Null value is shown as an empty box and written back as the empty
// string, which a text column takes and a date column refuses.
TEST_F(Chapter36Disconnected, AnEmptyBoxIsTheEmptyStringNeverNull) {
  auto users = ThreeUsers();
  users[0].Telefon = std::nullopt;
  CreateUsersFile(file, users);
  OpenWindow();
  EXPECT_EQ(Box(6).Text(), "");
  Type(2, "");
  Press(Next);
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(StoredValue(file, 1, "Telefon"), "text ");
  EXPECT_EQ(StoredValue(file, 1, "Password"), "text ");
  CloseWindow();
}

// The refused box keeps the learner on the row with every box as typed;
// once it is corrected, the next move carries them all.
TEST_F(Chapter36Disconnected, AnEmptyDateBoxIsRefusedAndTheLearnerStaysOnTheRow) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Anja");
  Type(5, "");
  Type(6, "after the date");
  Press(Next);
  ExpectOneErrorBox();  // no connection is held: no provider errors to list
  EXPECT_EQ(Status(), "Record: 1/3");
  auto expected = ThreeUsers()[0];
  expected.Ime = "Anja";
  expected.Telefon = "after the date";
  EXPECT_EQ(Shown(), BoxTexts(expected, 1, ""));

  Type(5, "1990-05-17");
  Press(Next);
  Press(Previous);
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  EXPECT_EQ(Shown(), BoxTexts(expected, 1, "1990-05-17"));
  CloseWindow();
}

// A table of many blocks of rows: the window has every row before it lets
// go of the file, so the last row shows and is sent with no file open.
TEST_F(Chapter36Disconnected, EveryRowOfALargeTableIsHeldOnceTheWindowHasLoaded) {
  constexpr int kUsers = 5000;
  std::vector<User> users;
  for (int i = 1; i <= kUsers; ++i)
    users.push_back({"user" + std::to_string(i), "pw", "Ime" + std::to_string(i), "Prezime", "1990-05-17", "011"});
  CreateUsersFile(file, users);
  OpenWindow();
  EXPECT_EQ(OpenHandlesTo(file), 0);
  RawConnection other(file);
  ASSERT_EQ(other.Exec("BEGIN EXCLUSIVE; DELETE FROM tbl_Korisnici WHERE UserID > 10; COMMIT"), 0)
      << other.LastMessage();

  Press(Last);
  EXPECT_EQ(Status(), "Record: 5000/5000");
  EXPECT_EQ(Shown(), BoxTexts(users.back(), kUsers, "1990-05-17"));
  Press(First);
  Type(3, "Prva");
  Press(Next);
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  CloseWindow();
}

}  // namespace
}  // namespace chapter36test
