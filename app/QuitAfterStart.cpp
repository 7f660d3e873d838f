#include "app/QuitAfterStart.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/ConsoleToggle.h"
#include "common/DataSource.h"
#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "ui/Interaction.h"

namespace app {

namespace {

class BoxesOnStandardError final : public ui::Interaction {
 public:
  int ShowMessage(const QString& text, int, const QString& caption) override {
    std::cerr << caption.toStdString() << ": " << text.toStdString() << std::endl;
    return ui::vbOK;
  }
  void Beep() override {}
  void RunModal(ui::Form&) override {}
};

}  // namespace

QuitAfterStartWith QuitAfterStartAsked(const platform::EnvironmentLookup& environment) {
  const char* value = environment("TRALMONA_QUIT_AFTER_START");
  if (!value) return QuitAfterStartWith::Nothing;
  if (std::strcmp(value, "1") == 0) return QuitAfterStartWith::Database;
  if (std::strcmp(value, "console") == 0) return QuitAfterStartWith::Console;
  return QuitAfterStartWith::Nothing;
}

void QuitAfterStart(QuitAfterStartWith what) {
  if (what == QuitAfterStartWith::Nothing) return;
  static BoxesOnStandardError boxes;
  ui::Interaction::Install(&boxes);
  if (what == QuitAfterStartWith::Console) {
    QTimer::singleShot(0, [] {
      ToggleConsole();
      QWidget* console = TheConsole();
      if (console) std::cout << "console: " << console->windowTitle().toStdString() << std::endl;
      QCoreApplication::exit(console && console->isVisible() ? EXIT_SUCCESS : EXIT_FAILURE);
    });
    return;
  }
  QTimer::singleShot(0, [] {
    int status = EXIT_SUCCESS;
    try {
      data::Connection connection;
      connection.Open(common::g_sConnString);
      std::cout << "database: " << connection.DataSource() << std::endl;
      connection.Close();
    } catch (const data::RuntimeError& error) {
      std::cerr << "tralmona: " << error.Description() << std::endl;
      status = EXIT_FAILURE;
    }
    QCoreApplication::exit(status);
  });
}

}  // namespace app
