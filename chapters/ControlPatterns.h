#pragma once

#include <string_view>

#include "ui/ControlArray.h"

namespace chapters {

// Pattern strings switch a whole control array at once: one character per
// element, "1" for true. The element with index i takes the character at
// position i + 1, counted from 1, so index 0 reads the first character.
// Any other character, or a position past the end, gives false.
inline bool PatternSays(std::string_view pattern, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < pattern.size() && pattern[index] == '1';
}

// Shows or hides every element from the lowest index to the highest. A gap
// in the indexes is an error (340), as with any element that does not exist.
template <class Control>
void SetControlsVisible(const ui::ControlArray<Control>& controls, std::string_view pattern) {
  for (int i = controls.LBound(); i <= controls.UBound(); ++i) controls(i).setVisible(PatternSays(pattern, i));
}

// The twin of SetControlsVisible for Enabled.
template <class Control>
void SetControlsEnabled(const ui::ControlArray<Control>& controls, std::string_view pattern) {
  for (int i = controls.LBound(); i <= controls.UBound(); ++i) controls(i).setEnabled(PatternSays(pattern, i));
}

}  // namespace chapters
