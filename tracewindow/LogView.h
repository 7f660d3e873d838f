#pragma once

#include <QTableView>

namespace tracewindow {

// The log's table. A plain view brought to its last row while rows wait to
// be laid out lays itself out and then works out its bars and headings a
// second time for nothing; this one does it once.
class LogView final : public QTableView {
 public:
  using QTableView::QTableView;
  // As scrollToBottom.
  void FollowToEnd();
};

}  // namespace tracewindow
