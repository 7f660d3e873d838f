// A way for tests to start the built or installed program headless and have
// it end by itself: with TRALMONA_QUIT_AFTER_START set, the program goes
// through its whole start-up (its database found, or the learner's copy
// made; the main window shown), writes the connection string its windows
// open on standard output, and closes its windows as soon as its event loop
// runs, as a user closing the main window would. Without the variable
// nothing here runs.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "common/DataSource.h"

namespace {

void QuitAfterStartWhenAsked() {
  if (qEnvironmentVariableIsEmpty("TRALMONA_QUIT_AFTER_START")) return;
  QTimer::singleShot(0, QCoreApplication::instance(), [] {
    std::printf("%s\n", common::g_sConnString.c_str());
    std::fflush(stdout);
    QApplication::closeAllWindows();
    QCoreApplication::quit();
  });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(QuitAfterStartWhenAsked)
