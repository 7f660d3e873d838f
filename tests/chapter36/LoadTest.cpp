// Opening the window: the rows are read, the first is shown, and the
// connection is let go; whatever happened, the seven boxes can be typed into.
#include "tests/chapter36/Chapter36Fixture.h"

namespace chapter36test {
namespace {

using Chapter36Load = Chapter36;

TEST_F(Chapter36Load, ShowsTheFirstRowEditableAndHoldsNoConnection) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  EXPECT_EQ(Shown(), BoxTexts(ThreeUsers()[0], 1, "1990-05-17"));
  EXPECT_EQ(Status(), "Record: 1/3");
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(Box(i).Locked());
    EXPECT_TRUE(Box(i).Enabled());  // UserID's box too, unlike chapter 3.5's
  }
  EXPECT_TRUE(SendEnabled());
  EXPECT_EQ(OpenHandlesTo(file), 0);
  EXPECT_EQ(form().Caption(), kTitle);
}

TEST_F(Chapter36Load, AnEmptyTableLeavesTheBoxesEmptyAndTheButtonEnabled) {
  CreateUsersFile(file, {});
  OpenWindow();
  EXPECT_EQ(Shown(), QStringList(7, ""));
  EXPECT_EQ(Status(), "");
  EXPECT_TRUE(SendEnabled());
  EXPECT_EQ(OpenHandlesTo(file), 0);
  const std::string before = FileBytes(file);

  // With no current row the write-back before every move is refused; the
  // move itself then runs on a recordset without rows.
  for (Navigation button : {First, Previous, Next, Last}) {
    SCOPED_TRACE(button);
    Type(3, "Typed");
    Press(button);
    const auto boxes = recorder().TakeBoxes();
    ASSERT_GE(boxes.size(), 1u);
    for (const auto& box : boxes) {
      ExpectErrorBox(box);
      EXPECT_TRUE(box.text.startsWith("BROJ: 3021\r\n")) << box.text.toStdString();  // no current row
    }
    EXPECT_EQ(recorder().TakeBeeps(), 0);
    EXPECT_EQ(Status(), "");
  }
  Send();  // connects, then meets the same refusal; nothing is sent
  const auto boxes = recorder().TakeBoxes();
  ASSERT_GE(boxes.size(), 1u);
  ExpectErrorBox(boxes[0]);
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: 3021\r\n")) << boxes[0].text.toStdString();
  CloseWindow();
  EXPECT_EQ(FileBytes(file), before);
}

TEST_F(Chapter36Load, AMissingFileGivesOneBoxAndAWindowThatOnlyBeeps) {
  OpenWindow();
  ExpectOneErrorBox();
  EXPECT_TRUE(form().IsVisible());
  EXPECT_EQ(Shown(), QStringList(7, ""));
  for (int i = 0; i < 7; ++i) EXPECT_FALSE(Box(i).Locked()) << i;
  EXPECT_FALSE(SendEnabled());

  Type(1, "typed");
  for (Navigation button : {First, Previous, Next, Last}) {
    SCOPED_TRACE(button);
    Press(button);
    EXPECT_EQ(recorder().TakeBeeps(), 1);
  }
  EXPECT_EQ(Box(1).Text(), "typed");
  Send();  // disabled: nothing happens
  CloseWindow();
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing was created either
}

TEST_F(Chapter36Load, EachOpeningStartsAfreshFromTheFile) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Type(3, "Sent");
  Press(Next);
  Send();  // the recordset is now attached to an open connection
  EXPECT_EQ(OpenHandlesTo(file), 1);
  CloseWindow();
  EXPECT_EQ(OpenHandlesTo(file), 0);

  std::filesystem::remove(file);
  OpenWindow();  // the button comes back disabled when this load fails
  ExpectOneErrorBox();
  EXPECT_FALSE(SendEnabled());
  CloseWindow();

  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  EXPECT_EQ(Shown(), BoxTexts(ThreeUsers()[0], 1, "1990-05-17"));
  EXPECT_EQ(Status(), "Record: 1/3");
  EXPECT_EQ(OpenHandlesTo(file), 0);
  CloseWindow();
}

}  // namespace
}  // namespace chapter36test
