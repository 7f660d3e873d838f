/*
 * Flips a window by its visibility; a minimized or covered one counts as visible and closes.
 */
#include "ui/ToolWindowToggle.h"

#include <QWidget>

namespace ui {

bool ToggleToolWindow(QWidget& window) {
  if (window.isVisible()) {
    window.close();
    return false;
  }
  window.show();
  window.raise();
  window.activateWindow();
  return true;
}

}  // namespace ui
