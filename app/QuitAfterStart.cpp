#include "app/QuitAfterStart.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <iostream>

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

bool QuitAfterStartAsked(const platform::EnvironmentLookup& environment) {
  const char* value = environment("TRALMONA_QUIT_AFTER_START");
  return value && std::strcmp(value, "1") == 0;
}

void QuitAfterStart() {
  static BoxesOnStandardError boxes;
  ui::Interaction::Install(&boxes);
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
