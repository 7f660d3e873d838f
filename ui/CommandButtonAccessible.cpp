/*
 * Qt hands the installed factory a class name and an object; for a ui::CommandButton it returns an
 * interface that adds to what QAccessibleWidget reports. State, name, key and press action are
 * read from the button at each query, so nothing here needs refreshing. IsCovered both hides the
 * button in state() and blocks its press in doAction().
 */
#include "ui/CommandButtonAccessible.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPushButton>

#include "ui/Covering.h"

namespace ui {

namespace {

QString WithoutAccessKeyMarks(QString text) {
  // A doubled mark is parked as \x01 while single ones are removed: "Save && E&xit" ends as "Save
  // & Exit". Removing first would lose the literal ampersand.
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace('\x01', '&');
  return text;
}

class CommandButtonAccessible final : public QAccessibleWidget {
 public:
  explicit CommandButtonAccessible(QPushButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QPushButton* b = Button();
    if (b->isDown()) state.pressed = true;
    if (b->isDefault()) state.defaultButton = true;
    // Covered, it is no more there for a listener than for an onlooker.
    if (IsCovered(*b)) {
      state.invisible = true;
      state.offscreen = true;
      state.focusable = false;
    }
    return state;
  }

  QString text(QAccessible::Text t) const override {
    QString text = QAccessibleWidget::text(t);
    // Whatever the base class finds wins; the caption is only the fallback.
    if (!text.isEmpty()) return text;
    if (t == QAccessible::Name) return WithoutAccessKeyMarks(Button()->text()).simplified();
    if (t == QAccessible::Accelerator) return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
    return text;
  }

  QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }

  void doAction(const QString& action) override {
    if (action != pressAction()) {
      QAccessibleWidget::doAction(action);
      return;
    }
    // click() ignores a disabled button by itself but knows nothing of covering, so without this
    // test a covered button could still be pressed through its action.
    if (Button()->isEnabled() && !IsCovered(*Button())) Button()->click();
  }

  QStringList keyBindingsForAction(const QString& action) const override {
    if (action != pressAction()) return QAccessibleWidget::keyBindingsForAction(action);
    const QKeySequence key = QKeySequence::mnemonic(Button()->text());
    // A caption without an access key gives an empty list, not a list holding an empty string.
    return key.isEmpty() ? QStringList() : QStringList(key.toString(QKeySequence::NativeText));
  }

 private:
  // The cast holds because the constructor accepts only a QPushButton.
  QPushButton* Button() const { return static_cast<QPushButton*>(widget()); }
};

QAccessibleInterface* CommandButtonFactory(const QString& className, QObject* object) {
  // Null lets Qt go on to its other factories.
  if (className != QLatin1String("ui::CommandButton")) return nullptr;
  auto* button = qobject_cast<QPushButton*>(object);
  return button ? new CommandButtonAccessible(button) : nullptr;
}

}  // namespace

void InstallCommandButtonAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(CommandButtonFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace ui
