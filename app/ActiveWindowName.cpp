#include "app/ActiveWindowName.h"

#include "app/FrontWindow.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <mutex>
#include <string>

#include "data/trace/Sink.h"

namespace app {

namespace {

struct SharedName {
  std::mutex mutex;
  std::string name;
};

// Keeps the program's named top-level windows in the order they came to the
// front, so that the one in front is known even where the platform activates
// no window (off screen): the last shown or activated that is still visible,
// unless a modal window blocks it (FrontWindow).
class FrontWatcher final : public QObject {
 public:
  explicit FrontWatcher(std::shared_ptr<SharedName> shared) : QObject(qApp), shared_(std::move(shared)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::WindowActivate) return false;
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->objectName().isEmpty()) return false;
    windows_.removeAll(widget);
    windows_.removeAll(nullptr);
    if (type != QEvent::Hide) windows_.append(widget);
    // A window is told it is shown before it counts as visible.
    Publish(type == QEvent::Show ? widget : nullptr);
    return false;
  }

 private:
  void Publish(QWidget* shownNow) {
    QWidget* last = shownNow;
    for (qsizetype i = windows_.size() - 1; !last && i >= 0; --i)
      if (windows_[i] && windows_[i]->isVisible()) last = windows_[i];
    QWidget* front = FrontWindow(last);
    std::string name = front ? front->window()->objectName().toStdString() : std::string();
    std::lock_guard lock(shared_->mutex);
    shared_->name = std::move(name);
  }

  std::shared_ptr<SharedName> shared_;
  QList<QPointer<QWidget>> windows_;
};

}  // namespace

void NameWindowsForTrace() {
  static bool named = false;
  if (named) return;
  named = true;
  auto shared = std::make_shared<SharedName>();
  qApp->installEventFilter(new FrontWatcher(shared));
  data::trace::Sink::Instance().SetWindowNamer([shared] {
    std::lock_guard lock(shared->mutex);
    return shared->name;
  });
}

}  // namespace app
