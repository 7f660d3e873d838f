#pragma once

#include <ostream>

#include "app/Main.h"

namespace app {

// `tralmona --reset-data`: puts the database start-up would choose back as
// shipped, unless another running Tralmona has it open. Says what it did on
// `out`, or why it did nothing on `err`; returns the program's exit status.
int ResetData(const ProgramFolderLookup& programFolder, const platform::EnvironmentLookup& environment,
              std::ostream& out, std::ostream& err);

}  // namespace app
