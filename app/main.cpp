#include <QApplication>
#include <cstdlib>
#include <optional>

#include "about/Pictures.h"
#include "app/CommandLine.h"
#include "app/DesktopTextForm.h"
#include "app/Display.h"
#include "app/Main.h"
#include "app/PasswordDialog.h"
#include "app/QuitAfterStart.h"
#include "app/ResetData.h"
#include "app/ServerOptions.h"
#include "app/SettingsFile.h"
#include "app/StandardStreams.h"
#include "common/ServerWaitNote.h"
#include "platform/AppInfo.h"
#include "ui/EnterPressesButtons.h"
#include "ui/ExtensionIconsOnDemand.h"

namespace {

// Passed on as a function, so the callees take the environment as a parameter; an unset variable
// gives a null pointer.
const char* Environment(const char* name) { return std::getenv(name); }

// The actions that end before any window: they need no display.
int AnswerWithoutWindows(const app::CommandLine& line) {
  using Action = app::CommandLine::Action;
  switch (line.action) {
    case Action::Help: app::StandardOutput() << app::Usage(); return EXIT_SUCCESS;
    case Action::Version: app::StandardOutput() << app::VersionLine() << "\n"; return EXIT_SUCCESS;
    case Action::Mistake: app::StandardError() << "tralmona: " << line.mistake << "\n" << app::Usage(); return 2;
    case Action::ResetData:
      // A learner on a server may expect the class's rows back: they are the teacher's to reset.
      try {
        if (const auto chosen = app::ChosenConnection(app::ServerOptionsOf(line), Environment);
            chosen && !app::WhereChangesGo(*chosen).empty())
          app::StandardOutput() << "tralmona: --reset-data puts back the database file on this computer only; the database on "
                       "the server is not changed (the teacher puts its rows back with --reset-sample).\n";
      } catch (const app::SettingsFileRefused& refused) {
        app::StandardError() << "tralmona: " << refused.what() << "\n";
        return EXIT_FAILURE;
      }
      return app::ResetData(platform::ProgramFolder, Environment, app::StandardOutput(), app::StandardError());
    case Action::Run: break;
  }
  return EXIT_FAILURE;
}

// The teacher's --create-sample and --reset-sample: with a display, the
// password is asked for in the dialog when the password file has none.
int SampleOnServer(const app::ServerOptions& server, int argc, char** argv) {
  std::optional<QApplication> application;
  if (app::DisplayNamed(Environment)) {
    {
      app::PlatformStartGuard guard;
      application.emplace(argc, argv);
    }
    app::UsePasswordDialog();
    common::ShowServerWaits();
  }
  if (server.resetSample) return app::ResetSample(server, app::StandardOutput(), app::StandardError());
  return app::CreateSample(server, app::StandardOutput(), app::StandardError());
}

}  // namespace

int main(int argc, char** argv) {
  const app::CommandLine line = app::ParseCommandLine({argv + 1, argv + argc});
  if (line.action != app::CommandLine::Action::Run) return AnswerWithoutWindows(line);
  const app::ServerOptions server = app::ServerOptionsOf(line);
  if (!server.mistake.empty()) {
    app::StandardError() << "tralmona: " << server.mistake << "\n" << app::Usage();
    return 2;
  }
  if (server.createSample || server.resetSample) return SampleOnServer(server, argc, argv);
  try {
    app::SetServerConnection(app::ChosenConnection(server, Environment));
  } catch (const app::SettingsFileRefused& refused) {
    // Going on with another database would put the learner's work somewhere unexpected.
    app::StandardError() << "tralmona: " << refused.what() << "\n";
    return EXIT_FAILURE;
  }
  if (!app::DisplayNamed(Environment)) {
    app::StandardError() << app::NoDisplayLine("no display is set (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)");
    return EXIT_FAILURE;
  }
  std::optional<QApplication> application;
  {
    app::PlatformStartGuard guard;
    application.emplace(argc, argv);
  }
  ui::UseExtensionIconsOnDemand();
  // The main window ends the program itself when it closes.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(about::AppIcon());
  app::UseDesktopTextForm();
  ui::PressFocusedButtonsOnEnter();
  app::QuitAfterStart(app::QuitAfterStartAsked(Environment));
  if (!app::Main()) return EXIT_FAILURE;
  return QApplication::exec();
}
