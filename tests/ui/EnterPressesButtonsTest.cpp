// Enter and the keypad's Enter press the focused button in any window, once,
// whether or not the window has a default button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <string>
#include <vector>

#include "ui/CommandButton.h"
#include "ui/OptionButton.h"
#include "ui/TextBox.h"

namespace {

// Runs a table of key presses, each against a new window holding a plain button, two kinds of ui
// button and a text box, with a default button added where the case asks for one. Click handlers
// write their names into a list that is compared with the case's expected presses. The same key is
// then sent again as an auto-repeat to the same focused widget.
struct EnterCase {
  const char* name;
  bool withDefaultButton;
  const char* focus;  // "plain", "command", "option" or "box"
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<std::string> pressed;
};

TEST(EnterPressesButtons, TheFocusedButtonIsPressedOnceAsWithSpace) {
  const EnterCase cases[] = {
      {"PlainButton", false, "plain", Qt::Key_Return, Qt::NoModifier, {"plain"}},
      {"CommandButton", false, "command", Qt::Key_Return, Qt::NoModifier, {"command"}},
      {"KeypadEnter", false, "command", Qt::Key_Enter, Qt::KeypadModifier, {"command"}},
      {"OptionButton", false, "option", Qt::Key_Return, Qt::NoModifier, {"option"}},
      {"NoButtonFocused", false, "box", Qt::Key_Return, Qt::NoModifier, {}},
      {"ShiftEnterIsNotEnter", false, "command", Qt::Key_Return, Qt::ShiftModifier, {}},
      {"FocusedBesideADefault", true, "command", Qt::Key_Return, Qt::NoModifier, {"command"}},
      {"KeypadBesideADefault", true, "plain", Qt::Key_Enter, Qt::KeypadModifier, {"plain"}},
      {"DefaultWhenNoButtonFocused", true, "box", Qt::Key_Return, Qt::NoModifier, {"default"}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(300, 200);
    std::vector<std::string> pressed;
    auto* plain = new QPushButton("Plain", &window);
    auto* command = new ui::CommandButton(&window);
    command->SetCaption("Command");
    auto* option = new ui::OptionButton(&window);
    option->setText("Option");
    auto* box = new ui::TextBox(&window);
    QObject::connect(plain, &QPushButton::clicked, [&] { pressed.push_back("plain"); });
    command->OnClick([&] { pressed.push_back("command"); });
    QObject::connect(option, &QAbstractButton::clicked, [&] { pressed.push_back("option"); });
    // Made only on request, so the same focus and key can be tried with and without a default:
    // Return in the box presses nothing without one and "default" with one.
    if (c.withDefaultButton) {
      auto* byDefault = new ui::CommandButton(&window);
      byDefault->SetCaption("Default");
      byDefault->SetDefaultButton(true);
      byDefault->OnClick([&] { pressed.push_back("default"); });
    }
    window.show();
    window.activateWindow();
    // Activation arrives as an event, so it has to be processed before the window counts as active
    // and can give a child keyboard focus.
    QApplication::processEvents();
    ASSERT_TRUE(window.isActiveWindow());
    const std::string focus = c.focus;
    // The casts give the branches one common pointer type; any name other than the first three
    // selects the box.
    QWidget* focused = focus == "plain" ? static_cast<QWidget*>(plain)
                       : focus == "command" ? static_cast<QWidget*>(command)
                       : focus == "option"  ? static_cast<QWidget*>(option)
                                            : static_cast<QWidget*>(box);
    focused->setFocus();
    QTest::keyClick(focused, c.key, c.modifiers);
    EXPECT_EQ(pressed, c.pressed);
    // A key held down repeats; the button is pressed for the first press only.
    pressed.clear();
    // The final true marks the event as auto-repeat, which keyClick does not do, so the event is
    // built by hand.
    QKeyEvent repeated(QEvent::KeyPress, c.key, c.modifiers, QString(), true);
    QApplication::sendEvent(focused, &repeated);
    // With the box focused nothing is asserted about the repeat; the rule checked here concerns a
    // focused button.
    if (focus != "box") {
      EXPECT_TRUE(pressed.empty());
    }
  }
}

}  // namespace
