#pragma once

namespace app {

// Names, for the trace, the window that causes what the data layer does:
// the object name of the modal window when one is shown, else of the
// active one ("frmChapter35", "frmMain"). The name is kept up to date on
// the GUI thread as the focus and the active window change, and read under
// a mutex on whatever thread tells the trace, so the namer touches no widget.
// Call once, after the application object is made.
void NameWindowsForTrace();

}  // namespace app
