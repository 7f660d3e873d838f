#include "app/ConsoleToggle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <cstdlib>

#include "console/ConsoleWindow.h"

namespace app {

namespace {

// Owns the window; one still there when the program ends outlives the
// application object, and is then left to the system, as forms are.
struct Holder {
  QPointer<console::ConsoleWindow> window;
  ~Holder() {
    if (QCoreApplication::instance()) delete window.data();
  }
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

// Sees Ctrl+F12 before the window that has the focus does; the main
// window's menu entry takes it as its shortcut first.
class ConsoleKey final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F12 || key->modifiers() != Qt::ControlModifier) return false;
    if (!key->isAutoRepeat()) ToggleConsole();
    return true;
  }
};

}  // namespace

console::ConsoleWindow& TheConsole() {
  Holder& holder = TheHolder();
  if (!holder.window) {
    console::ConsoleWindow::Options options;
    options.historyFile = console::CommandHistory::DefaultFile([](const char* name) { return std::getenv(name); });
    holder.window = new console::ConsoleWindow(std::move(options));
  }
  return *holder.window;
}

void ToggleConsole() { TheConsole().Toggle(); }

void InstallConsoleKey() {
  static QPointer<ConsoleKey> installed;
  if (installed || !qApp) return;
  installed = new ConsoleKey(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace app
