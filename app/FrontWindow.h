#pragma once

class QWidget;

namespace app {

// The window the learner works in, given the named window that came to the
// front last: that one, unless a modal window shown now blocks it (a chapter
// is modal to the main window alone, so the console beside it stays in
// front while it is used); else the modal window.
QWidget* FrontWindow(QWidget* lastInFront);

}  // namespace app
