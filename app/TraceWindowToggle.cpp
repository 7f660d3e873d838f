#include "app/TraceWindowToggle.h"

#include <QApplication>
#include <QPointer>
#include <string>

#include "app/FrontWindow.h"
#include "app/WindowKey.h"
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

void InstallTraceWindowKey() { InstallWindowKey(Qt::Key_F12, Qt::NoModifier, ToggleTraceWindow); }

}  // namespace app
