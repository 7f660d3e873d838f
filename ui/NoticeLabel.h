#pragma once

#include <QString>
#include <functional>

#include "ui/Label.h"

namespace ui {

// A label whose every new caption a screen reader announces at once,
// wherever the focus is: the record windows' status line, so that a learner
// hears "Record: 2/12" after a move without leaving the button pressed.
// Screen readers are told it is a notification that has just shown; Orca
// speaks such a notice when it appears. A caption written again is announced
// again (a move that stays on the row says where it stays); an empty one is not.
class NoticeLabel : public Label {
  Q_OBJECT
 public:
  explicit NoticeLabel(QWidget* parent);
  void SetCaption(const QString& caption);

  // Called with each caption announced: for tests, which have no screen
  // reader to hear it. One at a time; an empty function removes it.
  static void OnAnnounced(std::function<void(const QString&)> listener);
};

}  // namespace ui
