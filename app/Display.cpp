/*
 * Reads from the environment whether a display is named, and takes over Qt's messages while a
 * PlatformStartGuard lives. Messages then collect in a list, except a fatal one, which ends the
 * process with a single line. The destructor puts the previous handler back first and then replays
 * the list in its order.
 */
#include "app/Display.h"

#include <QtGlobal>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace app {

namespace {

bool Set(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  return value && *value;
}

std::vector<std::pair<QtMsgType, QString>>& HeldMessages() {
  static std::vector<std::pair<QtMsgType, QString>> held;
  return held;
}

QtMessageHandler g_previousHandler = nullptr;

void HoldOrEnd(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    HeldMessages().emplace_back(type, message);
    return;
  }
  const std::string line = NoDisplayLine("the display could not be reached (Qt's platform plugin did not start)");
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // Ends at once, without destructors or exit handlers, so the line is flushed by hand before it
  // and the held messages are dropped.
  std::_Exit(EXIT_FAILURE);
}

}  // namespace

bool DisplayNamed(const EnvironmentLookup& environment) {
  return Set(environment, "QT_QPA_PLATFORM") || Set(environment, "DISPLAY") || Set(environment, "WAYLAND_DISPLAY");
}

std::string NoDisplayLine(const std::string& reason) { return "tralmona: cannot show its windows: " + reason + "\n"; }

PlatformStartGuard::PlatformStartGuard() { g_previousHandler = qInstallMessageHandler(HoldOrEnd); }

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(g_previousHandler);
  for (const auto& [type, message] : std::exchange(HeldMessages(), {})) {
    if (g_previousHandler)
      g_previousHandler(type, QMessageLogContext(), message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(message));
  }
}

}  // namespace app
