/*
 * Hands out two plain functions through which a caller can make and toggle the console while
 * knowing it only as a QWidget.
 */
#include "console/ConsoleMaker.h"

#include <cstdlib>

#include "console/ConsoleWindow.h"

namespace console {

namespace {

QWidget* MakeConsole() {
  ConsoleWindow::Options options;
  options.historyFile = CommandHistory::DefaultFile([](const char* name) { return std::getenv(name); });
  return new ConsoleWindow(std::move(options));
}

// The cast is unchecked, so the widget must be one that MakeConsole returned.
void ToggleConsole(QWidget& made) { static_cast<ConsoleWindow&>(made).Toggle(); }

}  // namespace

const ConsoleMaker& TheConsoleMaker() {
  static const ConsoleMaker maker{&MakeConsole, &ToggleConsole};
  return maker;
}

}  // namespace console
