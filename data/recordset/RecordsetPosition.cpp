/*
 * Moves to a row by its number, or by a bookmark and a count from it, calling LeaveRow before the
 * cursor moves because it sends the change of whichever row is then current.
 */
#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"

namespace data {

void Recordset::SetAbsolutePosition(long position) {
  RecordsetCall traced(*impl_, "AbsolutePosition", RecordsetCall::Shown::IfNothingSent);
  Cursor& cursor = impl_->Opened();
  if (cursor.IsStreaming())
    throw RuntimeError(ErrorNumber::NotSupported,
                       "A forward-only recordset cannot be moved to a position: open it with CursorLocation "
                       "adUseClient.");
  const long count = cursor.RecordCount();
  if (position < 1 || position > count)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "AbsolutePosition " + std::to_string(position) + " is not a row of the recordset: it shows " +
                           (count == 0 ? std::string("no rows") : "rows 1 to " + std::to_string(count)) + ".");
  // Comes after the range check, so a refused position sends nothing.
  impl_->LeaveRow();
  // The offset is from the first row: position 3 lies 2 rows past it.
  cursor.Move(position - 1, adBookmarkFirst);
}

// The model's Move takes a bookmark as its start: the count is from that row.
void Recordset::Move(long numRecords, const data::Bookmark& start) {
  RecordsetCall traced(*impl_, "Move", RecordsetCall::Shown::IfNothingSent);
  Cursor& cursor = impl_->Opened();
  impl_->LeaveRow();
  cursor.SetBookmark(start);
  // With a count of 0 the bookmark's row is already the target.
  if (numRecords != 0) cursor.Move(numRecords, adBookmarkCurrent);
}

}  // namespace data
