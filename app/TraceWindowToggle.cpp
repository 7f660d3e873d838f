#include "app/TraceWindowToggle.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <string>

#include "app/FrontWindow.h"
#include "conflicts/ConflictsPanel.h"
#include "otheruser/OtherUserPanel.h"
#include "tracewindow/TraceWindow.h"

namespace app {

namespace {

// Owns the window; one still there when the program ends outlives the
// application object, and is then left to the system, as forms are.
struct Holder {
  QPointer<tracewindow::TraceWindow> window;
  ~Holder() {
    if (QCoreApplication::instance()) delete window.data();
  }
};

Holder& TheHolder() {
  static Holder holder;
  return holder;
}

// Sees F12 before the window that has the focus does. The main window's
// menu entry takes F12 as its shortcut first, so a press there never gets
// here and the window is not toggled twice.
class TraceWindowKey final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || !receiver->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F12 || key->modifiers() != Qt::NoModifier) return false;
    if (!key->isAutoRepeat()) ToggleTraceWindow();
    return true;
  }
};

// The window in front as the trace names windows (by their object name):
// the modal one while one is shown, unless the active window is one it does
// not block (the console). Asked on the GUI thread only.
std::string FrontWindowName() {
  QWidget* front = FrontWindow(QApplication::activeWindow());
  return front ? front->window()->objectName().toStdString() : std::string();
}

}  // namespace

tracewindow::TraceWindow& TheTraceWindow() {
  Holder& holder = TheHolder();
  if (!holder.window) {
    holder.window = new tracewindow::TraceWindow;
    holder.window->SetFrontWindowNamer(FrontWindowName);
    holder.window->AddPanel(new conflicts::ConflictsPanel, QStringLiteral("Sukobi"));
    auto* otherUser = new otheruser::OtherUserPanel;
    holder.window->AddPanel(otherUser, otheruser::OtherUserPanel::kTitle);
    // Each move of the record window in front reaches the log; the other
    // user then reads the row it moved to.
    QObject::connect(holder.window, &tracewindow::TraceWindow::CaughtUp, otherUser,
                     &otheruser::OtherUserPanel::FollowRowInFront);
  }
  return *holder.window;
}

void ToggleTraceWindow() { TheTraceWindow().Toggle(); }

void InstallTraceWindowKey() {
  static QPointer<TraceWindowKey> installed;
  if (installed || !qApp) return;
  installed = new TraceWindowKey(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace app
