#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/values/Constants.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/Value.h"
#include "data/trace/Event.h"

namespace data {

class Connection;

// One column of a sort, as Recordset::SetSort reads it.
struct SortKey {
  int column = 0;
  bool descending = false;
};

// The rows behind an open recordset and the way they are walked: streamed
// from a statement, or held on the client. The recordset checks that it is
// open and which connection it has; a cursor does the rest.
class Cursor {
 public:
  virtual ~Cursor() = default;

  virtual bool Bof() const = 0;
  virtual bool Eof() const = 0;
  virtual void MoveFirst() = 0;
  virtual void MoveNext() = 0;
  virtual void MovePrevious() = 0;
  virtual void MoveLast() = 0;
  virtual void Move(long numRecords, BookmarkEnum start) = 0;
  virtual long AbsolutePosition() const = 0;
  virtual long RecordCount() const = 0;
  // A cursor that counts its rows in the background: the recordset waits
  // for the count before anything it is asked except the first rows' cells.
  virtual void AwaitCount() const {}
  virtual bool CountPending() const noexcept { return false; }
  // The rows that can be reached without waiting: the count once known.
  virtual long RowsAtHand() const { return RecordCount(); }
  // Calls `then` once the count is known: at once, or on the reading's thread.
  virtual void WhenCounted(std::function<void()> then) { then(); }
  // The reading in the background, paused while a view paints its first rows.
  virtual void PauseReading() noexcept {}
  virtual void ReadOn() noexcept {}

  virtual Value GetValue(int column) const = 0;
  // The value's text form appended to `out`; by default through GetValue.
  virtual void AppendText(int column, std::string& out) const;
  virtual void SetValue(int column, const Value& value) = 0;
  virtual void AddNew() = 0;
  virtual void CancelUpdate() = 0;
  virtual void Delete(AffectEnum affect) = 0;
  virtual void UpdateBatch(AffectEnum affect, Connection& connection) = 0;

  virtual Bookmark GetBookmark() const = 0;
  virtual void SetBookmark(const Bookmark& bookmark) = 0;
  virtual Value CellValue(long row0, int column) const = 0;
  virtual long Status() const = 0;

  // A cursor that changes nothing has no other values than those it shows.
  virtual Value OriginalValue(int column) const { return GetValue(column); }
  virtual Value UnderlyingValue(int column) const { return GetValue(column); }
  virtual void SetFilter(FilterGroupEnum) { OnlyOnTheClient("A filter"); }
  virtual FilterGroupEnum Filter() const noexcept { return adFilterNone; }
  virtual void Resync(AffectEnum, ResyncEnum, Connection&) { OnlyOnTheClient("Resync"); }
  virtual std::uint64_t Version() const noexcept = 0;
  // Rows shown in the order of these columns (none: the order read), and
  // pending changes dropped without sending: client cursor only.
  virtual void SetSort(const std::vector<SortKey>&) { OnlyOnTheClient("Sort"); }
  virtual void CancelBatch(AffectEnum) { OnlyOnTheClient("CancelBatch"); }

  // A streaming cursor reads through its connection's statement and so can
  // neither be detached nor outlive the connection.
  virtual bool IsStreaming() const noexcept = 0;

  // Waits until every row is held in memory, so that the rows no longer need
  // the file; fails when they could not all be read.
  virtual void HoldAllRows() {}
  // True from AddNew, or from a value given to the current row, until a
  // move, a send or CancelUpdate takes the row's change in or drops it.
  virtual bool EditInProgress() const noexcept { return false; }
  // Ends the current row's edit, its change waiting to be sent.
  virtual void EndEdit() noexcept {}
  // Lets go of a statement still reading, so that the file is read afresh
  // by whatever runs next; the cursor then has no current row.
  virtual void StopReading() noexcept {}
  // The current row's EditModeEnum.
  virtual long EditMode() const noexcept { return adEditNone; }
  // For the trace: the rows that wait to be sent, as the state pane lists them.
  virtual void DescribePending(trace::RecordsetState& /*state*/) const {}

 private:
  [[noreturn]] static void OnlyOnTheClient(const std::string& what) {
    throw RuntimeError(ErrorNumber::NotSupported,
                       what + " needs the rows held on the client: open the recordset with CursorLocation adUseClient.");
  }
};

// Numbers that are never handed out twice in a run: owners of bookmarks and
// versions of rows.
inline std::uint64_t NextSequenceNumber() noexcept {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace data
