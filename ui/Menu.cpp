#include "ui/Menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace ui {

MenuEntry::MenuEntry(QMenu* menu, const QString& caption) : QObject(menu), action_(menu->addAction(caption)) {
  SetCaption(caption);
}

void MenuEntry::SetCaption(const QString& caption) {
  caption_ = caption;
  QString shown = caption;
  // Captions of chapters hold no access key: "&" stands for itself there.
  action_->setText(shown);
}

void MenuEntry::OnClick(std::function<void()> handler) {
  connect(action_, &QAction::triggered, this, [handler = std::move(handler)] { handler(); });
}

QMenu* AddMenu(QMenuBar* bar, const QString& caption) { return bar->addMenu(caption); }

}  // namespace ui
