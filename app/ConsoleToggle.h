#pragma once

namespace console {
class ConsoleWindow;
}

namespace app {

// The run's one "Konzola", made the first time it is asked for, with its
// history in the user's state folder.
console::ConsoleWindow& TheConsole();
void ToggleConsole();

// Ctrl+F12 opens or closes the console from any window of the program, as
// F12 does the trace window. Installing twice installs once.
void InstallConsoleKey();

}  // namespace app
