/*
 * Turns a key press anywhere in the application into a call of a given function. InstallWindowKey
 * hangs one WindowKey filter per key combination on the application object, which also owns it.
 */
#include "app/WindowKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <map>
#include <utility>

namespace app {

namespace {

class WindowKey final : public QObject {
 public:
  WindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> toggle, QObject* parent)
      : QObject(parent), key_(key), modifiers_(modifiers), toggle_(std::move(toggle)) {}

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    // A press also passes through the non-widget window object; counting it there too would toggle
    // twice.
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    const auto* pressed = static_cast<QKeyEvent*>(event);
    // Modifiers must match exactly, so filters for F12 and Ctrl+F12 can coexist.
    if (pressed->key() != key_ || pressed->modifiers() != modifiers_) return false;
    // Repeats from a held key are swallowed without toggling, or the window would flicker.
    if (!pressed->isAutoRepeat()) toggle_();
    return true;
  }

 private:
  Qt::Key key_;
  Qt::KeyboardModifiers modifiers_;
  std::function<void()> toggle_;
};

}  // namespace

void InstallWindowKey(Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> toggle) {
  static std::map<int, QPointer<WindowKey>> installed;
  QPointer<WindowKey>& filter = installed[static_cast<int>(key) | static_cast<int>(modifiers)];
  // The QPointer clears itself when the application deletes the filter, so a later application can
  // install the key again.
  if (filter || !qApp) return;
  filter = new WindowKey(key, modifiers, std::move(toggle), qApp);
  qApp->installEventFilter(filter);
}

}  // namespace app
