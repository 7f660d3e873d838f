#include <QApplication>
#include <cstdlib>

#include "about/Pictures.h"
#include "app/DesktopTextForm.h"
#include "app/Main.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // The main window ends the program itself when it closes.
  QApplication::setQuitOnLastWindowClosed(false);
  QApplication::setWindowIcon(about::AppIcon());
  app::UseDesktopTextForm();
  if (!app::Main()) return EXIT_FAILURE;
  return QApplication::exec();
}
