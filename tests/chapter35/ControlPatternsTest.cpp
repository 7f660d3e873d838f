// Pattern strings over control arrays of any kind and any index range.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "chapters/ControlPatterns.h"
#include "ui/CommandButton.h"
#include "ui/TextBox.h"

namespace {

struct PatternCase {
  const char* pattern;
  int lowest;  // indexes lowest, lowest + 1, ..., lowest + count - 1
  int count;
  const char* expected;  // one character per element, lowest first
};

const PatternCase kCases[] = {
    {"110101", 0, 6, "110101"},
    {"001010", 0, 6, "001010"},
    {"1111", 0, 4, "1111"},
    {"0000", 0, 4, "0000"},
    // Shorter than the array: the elements past its end are false.
    {"11", 0, 6, "110000"},
    {"", 0, 4, "0000"},
    // Longer than the array: the rest is never read.
    {"1011111111", 0, 3, "101"},
    // Only "1" counts as true.
    {"1x 1Y0", 0, 6, "100100"},
    // An array starting at 2 reads from the pattern's third character.
    {"001101", 2, 4, "1101"},
    {"111", 2, 3, "100"},
};

// A control array whose elements are owned by a parent widget.
template <class Control>
struct Array {
  QWidget parent;
  ui::ControlArray<Control> controls;
  Array(int lowest, int count) {
    for (int i = lowest; i < lowest + count; ++i) controls.Add(i, new Control(&parent));
  }
  template <class Property>
  std::string Read(Property property) const {
    std::string flags;
    for (const auto& [index, control] : controls) flags += property(*control) ? '1' : '0';
    return flags;
  }
};

TEST(Chapter35Patterns, EachElementTakesItsCharacterOfThePattern) {
  for (const PatternCase& c : kCases) {
    SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\" from index " + std::to_string(c.lowest));
    Array<ui::CommandButton> buttons(c.lowest, c.count);
    chapters::SetControlsVisible(buttons.controls, c.pattern);
    EXPECT_EQ(buttons.Read([](const QWidget& w) { return !w.isHidden(); }), c.expected);

    Array<ui::TextBox> boxes(c.lowest, c.count);
    chapters::SetControlsEnabled(boxes.controls, c.pattern);
    EXPECT_EQ(boxes.Read([](const QWidget& w) { return w.isEnabled(); }), c.expected);
  }
}

TEST(Chapter35Patterns, EachTwinSetsOnlyItsOwnProperty) {
  Array<ui::CommandButton> buttons(0, 4);
  chapters::SetControlsVisible(buttons.controls, "0000");
  EXPECT_EQ(buttons.Read([](const QWidget& w) { return w.isEnabled(); }), "1111");
  chapters::SetControlsEnabled(buttons.controls, "0101");
  EXPECT_EQ(buttons.Read([](const QWidget& w) { return w.isHidden(); }), "1111");
  EXPECT_EQ(buttons.Read([](const QWidget& w) { return w.isEnabled(); }), "0101");
}

TEST(Chapter35Patterns, AGapInTheIndexesIsTheMissingElementsError) {
  QWidget parent;
  ui::ControlArray<ui::CommandButton> buttons;
  buttons.Add(0, new ui::CommandButton(&parent));
  buttons.Add(2, new ui::CommandButton(&parent));
  try {
    chapters::SetControlsVisible(buttons, "000");
    FAIL() << "no error for the missing element 1";
  } catch (const data::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 340);
  }
  // The elements before the gap were set.
  EXPECT_TRUE(buttons(0).isHidden());
  EXPECT_FALSE(buttons(2).isHidden());
}

}  // namespace
