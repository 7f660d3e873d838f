#pragma once

#include <QKeySequence>
#include <functional>

namespace app {

// Makes `keys` toggle a window of the program's own in every window: the
// application sees the key before the window that has the focus does. Once
// per key; a second call for the same key does nothing. The main window's
// menu entry takes the key as its shortcut first, so a press there never
// gets here and the window is not toggled twice.
void InstallWindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> toggle);

}  // namespace app
