#include "tracewindow/LogView.h"

#include <QScrollBar>

namespace tracewindow {

void LogView::FollowToEnd() {
  // Lays out the rows that arrived (bars and headings with them), if any wait.
  executeDelayedItemsLayout();
  verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

}  // namespace tracewindow
