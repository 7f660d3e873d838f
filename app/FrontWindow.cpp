/*
 * Chooses between the window last in front and the active modal one by asking whether the second
 * blocks the first.
 */
#include "app/FrontWindow.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace app {

namespace {

// Unless it is application-modal, a modal window blocks just the windows on its chain of transient
// parents.
bool BlockedBy(const QWidget& window, const QWidget& modal) {
  if (modal.windowModality() == Qt::ApplicationModal) return true;
  const QWindow* handle = window.windowHandle();
  for (const QWindow* owner = modal.windowHandle() ? modal.windowHandle()->transientParent() : nullptr; owner;
       owner = owner->transientParent())
    if (owner == handle) return true;
  return false;
}

}  // namespace

QWidget* FrontWindow(QWidget* lastInFront) {
  QWidget* modal = QApplication::activeModalWidget();
  if (!modal) return lastInFront;
  if (lastInFront && lastInFront != modal && !lastInFront->objectName().isEmpty() && !BlockedBy(*lastInFront, *modal))
    return lastInFront;
  return modal;
}

}  // namespace app
