#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;

namespace ui {

// One entry of a menu. Entries of a control array may be created at run
// time; each is placed below the entries before it.
class MenuEntry : public QObject {
  Q_OBJECT
 public:
  MenuEntry(QMenu* menu, const QString& caption);
  void SetCaption(const QString& caption);
  QString Caption() const { return caption_; }
  QAction* Action() const { return action_; }
  void OnClick(std::function<void()> handler);

 private:
  QString caption_;
  QAction* action_;
};

// A top-level menu of a form's menu bar.
QMenu* AddMenu(QMenuBar* bar, const QString& caption);

}  // namespace ui
