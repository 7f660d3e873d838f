// The up-down control: Min, Max, Value and a Change after each change of
// Value, by a click, a key or the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <vector>

#include "ui/UpDown.h"

namespace {

class UpDown : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::UpDown* raw = upDown;
    upDown->setGeometry(0, 0, 16, 25);
    upDown->OnChange([this, raw] { changes.push_back(raw->Value()); });
  }

  void Click(bool upper) {
    const QPointF at(8, upper ? 3 : 21);
    QMouseEvent press(QEvent::MouseButtonPress, at, upDown->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, upDown->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(upDown, &press);
    QApplication::sendEvent(upDown, &release);
  }

  void Key(Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(upDown, &press);
  }

  QWidget parent;
  ui::UpDown* upDown = new ui::UpDown(&parent);
  std::vector<int> changes;
};

TEST_F(UpDown, ClicksAndKeysStepOnceEachAndStopAtTheEnds) {
  upDown->SetMin(1);
  upDown->SetMax(3);
  changes.clear();
  Click(true);
  Click(true);
  Click(true);  // past Max: nothing
  Key(Qt::Key_Down);
  Click(false);
  Click(false);  // past Min: nothing
  Key(Qt::Key_Up);
  EXPECT_EQ(changes, (std::vector<int>{2, 3, 2, 1, 2}));
  EXPECT_EQ(upDown->Value(), 2);
}

TEST_F(UpDown, ARangeThatExcludesTheValueMovesItWithAChange) {
  EXPECT_EQ(upDown->Value(), 0);
  upDown->SetMin(1);  // 0 is outside now
  EXPECT_EQ(changes, (std::vector<int>{1}));
  upDown->SetValue(5);
  upDown->SetMax(5);  // 5 stays inside: no change
  upDown->SetMax(3);
  EXPECT_EQ(changes, (std::vector<int>{1, 5, 3}));
  EXPECT_EQ(upDown->Min(), 1);
  EXPECT_EQ(upDown->Max(), 3);
}

TEST_F(UpDown, TheProgramSetsAValueWithOrWithoutAChange) {
  upDown->SetValue(4);
  upDown->SetValue(4);  // the same value is no change
  upDown->SetValueQuietly(7);
  EXPECT_EQ(upDown->Value(), 7);
  upDown->SetValueQuietly(99);  // kept within the range
  EXPECT_EQ(upDown->Value(), 10);
  EXPECT_EQ(changes, (std::vector<int>{4}));
  Click(false);
  EXPECT_EQ(changes, (std::vector<int>{4, 9}));
}

}  // namespace
