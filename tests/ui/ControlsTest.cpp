// Control arrays and the controls' behaviour that handlers rely on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <string>
#include <vector>

#include "data/errors/RuntimeError.h"
#include "ui/CommandButton.h"
#include "ui/ControlArray.h"
#include "ui/Label.h"
#include "ui/MultiLineTextBox.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"

namespace {

// Drives the controls as a program or a person would and checks what their handlers were told.
// Handlers append to a local vector, so one comparison of the whole vector covers which control
// fired, in what order and how often. The key test at the end needs a window that is shown and
// active, because the button a key presses depends on the focus.
TEST(ControlArray, ReportsItsBoundsAndHandsTheIndexToOneHandler) {
  QWidget parent;
  ui::ControlArray<ui::CommandButton> buttons;
  for (int i = 2; i <= 4; ++i) buttons.Add(i, new ui::CommandButton(&parent));
  EXPECT_EQ(buttons.LBound(), 2);
  EXPECT_EQ(buttons.UBound(), 4);

  std::vector<int> clicked;
  buttons.OnClick([&](std::int16_t index) { clicked.push_back(index); });
  buttons.Add(5, new ui::CommandButton(&parent));  // added after the handler was set
  // Clicked out of index order, so the list matches only if each button hands over its own index,
  // the late button 5 included.
  buttons(4).click();
  buttons(5).click();
  buttons(2).click();
  EXPECT_EQ(clicked, (std::vector<int>{4, 5, 2}));
}

TEST(ControlArray, AMissingElementIsARunTimeError) {
  ui::ControlArray<ui::TextBox> boxes;
  try {
    // Index 0 was never added, so the access itself must throw; FAIL is reached only when it
    // returns.
    boxes(0);
    FAIL() << "no error";
  } catch (const data::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 340);
  }
}

TEST(OptionButton, ClickRunsWhenTheProgramChoosesOneToo) {
  QWidget frame;
  ui::ControlArray<ui::OptionButton> options;
  for (int i = 0; i < 3; ++i) options.Add(i, new ui::OptionButton(&frame));
  std::vector<int> clicked;
  options.OnClick([&](std::int16_t index) { clicked.push_back(index); });
  // Nothing is clicked here: setting the value from code must run the handler by itself, which
  // puts the 0 in the list.
  options(0).SetValue(true);
  options(2).click();
  EXPECT_EQ(clicked, (std::vector<int>{0, 2}));
  EXPECT_FALSE(options(0).Value());  // choosing one clears the others
}

TEST(Accessibility, ButtonsAreNamedByCaptionOrToolTipAndBoxesByTheirLabel) {
  QWidget parent;
  ui::CommandButton start(&parent);
  start.SetCaption("&System Info...");
  EXPECT_EQ(start.accessibleName(), "System Info...");

  ui::CommandButton picture(&parent);
  picture.SetToolTip("Next");
  EXPECT_EQ(picture.accessibleName(), "Next");

  ui::Label label(&parent);
  ui::TextBox box(&parent);
  label.SetCaption("Datum rodjenja");
  label.Describe(&box);
  EXPECT_EQ(box.accessibleName(), "Datum rodjenja");
}

TEST(MultiLineTextBox, KeepsItsTextExactlyAsWrittenLineBreaksIncluded) {
  QWidget parent;
  ui::MultiLineTextBox box(&parent);
  box.SetText("a\r\n");
  box.AppendText("b\r\n");
  // Reads the text back and writes it again, so line breaks changed on either way would show in
  // the comparison.
  box.SetText(box.Text() + "c");
  EXPECT_EQ(box.Text(), "a\r\nb\r\nc");
  EXPECT_EQ(box.toPlainText(), "a\nb\nc");
}

}  // namespace

namespace {

// Presses a key in a shown window as the person would: to the focused control.
void PressKey(QWidget& window, Qt::Key key) {
  window.activateWindow();
  QApplication::processEvents();
  // A failed ASSERT leaves only this helper; the caller then compares a list that is still empty
  // and fails too.
  ASSERT_TRUE(window.isActiveWindow());
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, key);
}

TEST(DefaultAndCancelButtons, EnterPressesTheFocusedButtonOrElseTheDefaultAndEscTheCancel) {
  QWidget window;
  window.resize(200, 100);
  auto* ok = new ui::CommandButton(&window);
  auto* other = new ui::CommandButton(&window);
  auto* box = new ui::TextBox(&window);
  ok->SetDefaultButton(true);
  // The same button takes both roles, so Escape with the focus on the other button still gives
  // "ok".
  ok->SetCancelButton(true);
  std::vector<std::string> pressed;
  ok->OnClick([&] { pressed.push_back("ok"); });
  other->OnClick([&] { pressed.push_back("other"); });
  window.show();

  struct Case {
    QWidget* focus;
    Qt::Key key;
    const char* expected;
  };
  for (const Case& c : {Case{other, Qt::Key_Return, "other"}, Case{box, Qt::Key_Return, "ok"},
                        Case{ok, Qt::Key_Enter, "ok"}, Case{other, Qt::Key_Escape, "ok"}}) {
    SCOPED_TRACE(c.expected);
    pressed.clear();
    c.focus->setFocus();
    PressKey(window, c.key);
    EXPECT_EQ(pressed, std::vector<std::string>{c.expected});
  }
  window.hide();
}

}  // namespace
