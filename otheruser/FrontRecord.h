#pragma once

#include <string>

#include "data/values/Value.h"

namespace common { class RecordHost; }

namespace otheruser {

// Which record window stands in front: the modal one when it is a record
// window (the main window shows each chapter so), else `lastInFront` while
// it is still loaded and shown, else any record window that is.
common::RecordHost* RecordHostInFront(common::RecordHost* lastInFront);
// Whether the host still exists and shows its window.
bool IsShown(const common::RecordHost* host);

// The row a record window stands on, by the value of its key column.
struct RowInFront {
  enum class Kind { NoWindow, NoRow, NotInDatabaseYet, Row };
  Kind kind = Kind::NoWindow;
  data::Value key;
};
// Reads only what the window shows; tells the trace nothing.
RowInFront RowOf(const common::RecordHost* host, const std::string& keyColumn);

}  // namespace otheruser
