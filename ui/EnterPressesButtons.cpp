/*
 * An application-wide event filter turns a plain Enter into a click on the focused, enabled button
 * and lets other events pass.
 */
#include "ui/EnterPressesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

namespace ui {

namespace {

bool IsEnter(const QKeyEvent& key) {
  // The keypad's Enter carries KeypadModifier, which is masked out; Shift+Enter still fails the
  // test.
  const auto modifiers = key.modifiers() & ~Qt::KeypadModifier;
  return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

class EnterPressesFocusedButton final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride;
    if (!key || !IsEnter(*static_cast<QKeyEvent*>(event))) return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || button != QApplication::focusWidget() || !button->isEnabled()) return false;
    // Taking the override keeps the key from every shortcut, the default button's among them.
    event->accept();
    // The override is only claimed; the click waits for the key press. Repeats from a held key are
    // swallowed without clicking.
    if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) button->click();
    return true;
  }
};

}  // namespace

void PressFocusedButtonsOnEnter() {
  static EnterPressesFocusedButton* filter = nullptr;
  // A call made before the application exists leaves filter null, so a later one can still install
  // it.
  if (filter || !qApp) return;
  filter = new EnterPressesFocusedButton(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace ui
