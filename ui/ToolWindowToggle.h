#pragma once

class QWidget;

namespace ui {

// A tool window's toggle (a key or a menu entry): closes it when it shows,
// else shows it in front and active, so that the keys go to it at once.
// True when it is now showing.
bool ToggleToolWindow(QWidget& window);

}  // namespace ui
