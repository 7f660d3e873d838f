#pragma once

namespace ui {

// Screen readers learn of a command button through this: a push button
// named by its caption or tool tip, pressed by its action, and not showing
// while another control covers it (ui/Covering.h). Installing twice
// installs once.
void InstallCommandButtonAccessibility();

}  // namespace ui
