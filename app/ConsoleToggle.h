#pragma once

class QWidget;

namespace console {
struct ConsoleMaker;
}

namespace app {

// The console's maker the program uses. Left unset, it is the console
// module beside the program, loaded the first time the console is opened;
// a program that links the console in (the tests) names its own first.
void UseConsoleMaker(const console::ConsoleMaker& maker);

// The run's one "Konzola", made the first time it is asked for, with its
// history in the user's state folder; null, after a box saying why, when its
// module cannot be loaded.
QWidget* TheConsole();
void ToggleConsole();

// Ctrl+F12 opens or closes the console from any window of the program, as
// F12 does the trace window. Installing twice installs once.
void InstallConsoleKey();

}  // namespace app
