#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Environment.h"

namespace app {

// Where start-up learns the program's own folder: the system's answer, or a
// test's. Nullopt when it cannot be determined.
using ProgramFolderLookup = std::function<std::optional<std::string>()>;

// Start-up: finds the database (an installed program makes the learner's own
// copy of the sample whenever it is missing; one that is not installed makes
// nothing, and a missing file beside it is reported by the chapters), builds
// g_sConnString and shows the main window, then returns true. When the
// program's own folder cannot be determined or the learner's copy cannot be
// had, it shows the standard error box instead, shows no window and returns
// false: the program must then end with a failure status.
bool Main();
bool Main(const ProgramFolderLookup& programFolder, const platform::EnvironmentLookup& environment);

// The database file start-up chose; empty until it has.
const std::filesystem::path& DatabaseFile();

}  // namespace app
