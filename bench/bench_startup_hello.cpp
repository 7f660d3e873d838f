// The Qt hello world the program's start-up is measured against: one window
// with one label, built with the program's own flags, shown, and ended once
// its event loop runs, as the program ends with TRALMONA_QUIT_AFTER_START=1.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel hello("Zdravo, svete");
  hello.show();
  QTimer::singleShot(0, &application, &QCoreApplication::quit);
  return application.exec();
}
