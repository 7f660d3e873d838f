#pragma once

#include <functional>
#include <optional>
#include <string>

namespace app {

// Where start-up learns the program's own folder: the system's answer, or a
// test's. Nullopt when it cannot be determined.
using ProgramFolderLookup = std::function<std::optional<std::string>()>;

// Start-up: builds g_sConnString and shows the main window, then returns
// true. When the program's own folder cannot be determined, it shows the
// standard error box instead, shows no window and returns false: the program
// must then end with a failure status.
bool Main();
bool Main(const ProgramFolderLookup& programFolder);

}  // namespace app
