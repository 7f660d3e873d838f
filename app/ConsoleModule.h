#pragma once

#include <QString>

namespace console {
struct ConsoleMaker;
}

namespace app {

// Where the program looks for its console module: lib/tralmona/ under the
// folder that holds the program's own folder, in the build tree as in an
// installed one.
QString ConsoleModulePath(const QString& programFolder);

// The module at `path`, loaded once and kept; `maker` is empty and `error`
// says why when it cannot be loaded or is not the console's.
struct LoadedConsole {
  const console::ConsoleMaker* maker = nullptr;
  QString error;
};
LoadedConsole LoadConsoleModule(const QString& path);

}  // namespace app
