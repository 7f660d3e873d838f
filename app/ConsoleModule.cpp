#include "app/ConsoleModule.h"

#include <QDir>
#include <QLibrary>

#include "console/ConsoleMaker.h"

namespace app {

QString ConsoleModulePath(const QString& programFolder) {
  return QDir::cleanPath(programFolder + "/../" TRALMONA_MODULE_DIR "/tralmona-console.so");
}

LoadedConsole LoadConsoleModule(const QString& path) {
  // Never unloaded: the console's window and its classes' code live until the end.
  auto* library = new QLibrary(path);
  // Every symbol bound now, so a module that does not fit the program fails
  // here with a message instead of later inside the console.
  library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
  if (!library->load()) {
    QString error = library->errorString();
    delete library;
    return {nullptr, error};
  }
  using Entry = const console::ConsoleMaker* (*)();
  auto entry = reinterpret_cast<Entry>(library->resolve("tralmona_console_maker"));
  const console::ConsoleMaker* maker = entry ? entry() : nullptr;
  if (!maker || !maker->make || !maker->toggle) return {nullptr, path + ": not Tralmona's console module"};
  return {maker, {}};
}

}  // namespace app
