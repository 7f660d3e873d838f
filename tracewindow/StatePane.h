#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>
#include <array>

#include "data/trace/Event.h"

class QLabel;
class QTreeWidget;

namespace tracewindow {

// A recordset's state as the learner reads it beside the log: how it was
// opened, where it stands, and the rows that wait to be sent with each
// changed field, old value to new.
class StatePane final : public QWidget {
  Q_OBJECT
 public:
  explicit StatePane(QWidget* parent = nullptr);
  // Null: no recordset has told its state yet.
  void Show(const data::trace::RecordsetState* state);

  // What the pane shows, for tests and for reading aloud: "label: value" lines.
  QString Facts() const;
  QTreeWidget* PendingRows() const { return pending_; }

 private:
  enum Fact { kWindow, kCursorLocation, kCursorType, kLockType, kConnected, kBof, kEof, kAbsolutePosition,
              kRecordCount, kEditMode, kFacts };
  void ShowFacts(const std::array<QString, kFacts>& facts);
  void ShowPending(const data::trace::RecordsetState& state);
  bool ListsRows(const QList<QStringList>& rows) const;
  QLabel* names_[kFacts] = {};
  QLabel* values_[kFacts] = {};
  QLabel* pendingTitle_ = nullptr;
  QTreeWidget* pending_ = nullptr;
};

}  // namespace tracewindow
