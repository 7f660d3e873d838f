#include "app/ConsoleToggle.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "app/ConsoleModule.h"
#include "app/WindowKey.h"
#include "console/ConsoleMaker.h"
#include "ui/Interaction.h"

namespace app {

namespace {

// Owns the window; one still there when the program ends outlives the
// application object, and is then left to the system, as forms are.
struct Holder {
  const console::ConsoleMaker* maker = nullptr;
  QPointer<QWidget> window;
  ~Holder() {
    if (QCoreApplication::instance()) delete window.data();
  }
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

// The maker named by the program, else the module's, loaded on the first
// call; one that failed to load says why and is tried again the next time.
const console::ConsoleMaker* Maker() {
  Holder& holder = TheHolder();
  if (holder.maker) return holder.maker;
  const LoadedConsole loaded = LoadConsoleModule(ConsoleModulePath(QCoreApplication::applicationDirPath()));
  if (!loaded.maker) {
    ui::MsgBox("\"Konzola\" se ne može otvoriti: njen deo programa nije učitan.\n" + loaded.error, ui::vbCritical);
    return nullptr;
  }
  holder.maker = loaded.maker;
  return holder.maker;
}


}  // namespace

void UseConsoleMaker(const console::ConsoleMaker& maker) { TheHolder().maker = &maker; }

QWidget* TheConsole() {
  Holder& holder = TheHolder();
  if (!holder.window) {
    const console::ConsoleMaker* maker = Maker();
    if (!maker) return nullptr;
    holder.window = maker->make();
  }
  return holder.window;
}

void ToggleConsole() {
  if (QWidget* console = TheConsole()) TheHolder().maker->toggle(*console);
}

void InstallConsoleKey() { InstallWindowKey(Qt::Key_F12, Qt::ControlModifier, ToggleConsole); }

}  // namespace app
