#pragma once

namespace ui {

// Enter and the keypad's Enter press the button that has the focus, in every
// window, as Space does; Qt alone does so only in dialogs. The button takes
// the key before any shortcut sees it, so a window's default button (which
// Enter presses when no button has the focus) is not pressed as well.
// Installed once on the application.
void PressFocusedButtonsOnEnter();

}  // namespace ui
