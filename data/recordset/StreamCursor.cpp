/*
 * Walks a query's result by stepping the statement itself and holds no rows: a value is decoded
 * from the row the statement stands on at the moment it is asked for. Every step goes through
 * Advance, which sets onRow_ (and so Eof) and then renews version_. Going back to the start means
 * resetting the statement and running it again, and atFirst_ spares that when no step has been
 * taken since the first row.
 */
#include "data/recordset/StreamCursor.h"

#include "data/errors/RuntimeError.h"
#include "data/values/ValueCodec.h"

namespace data {

namespace {

[[noreturn]] void NoCurrentRow() {
  throw RuntimeError(ErrorNumber::NoCurrentRecord,
                     "Either BOF or EOF is true: the recordset has no current row (it has reached its end or has no rows).");
}

}  // namespace

StreamCursor::StreamCursor(PreparedQuery query) : statement_(std::move(query.statement)), shape_(std::move(query.shape)) {
  Advance();
  // Set only after the first step of a run, here and in Restart, so Bof tells of a result without
  // rows and stays false after the last row.
  empty_ = !onRow_;
}

void StreamCursor::Advance() {
  try {
    onRow_ = statement_.Step();
  } catch (...) {
    onRow_ = false;  // a failed read ends the stream; what was read stays read
    throw;
  }
  version_ = NextSequenceNumber();
}

void StreamCursor::Restart() {
  statement_.Reset();
  atFirst_ = true;
  Advance();
  empty_ = !onRow_;
}

// An open statement keeps its read transaction, and with it the snapshot of
// the file it began on (in WAL mode): a query run after it would see that too.
void StreamCursor::StopReading() noexcept {
  statement_.Reset();
  onRow_ = false;
  // With atFirst_ cleared, a later MoveFirst runs the query again; left true, it would do nothing
  // and the cursor would stay without a row.
  atFirst_ = false;
  version_ = NextSequenceNumber();
}

void StreamCursor::MoveFirst() {
  if (empty_) NoCurrentRow();
  if (!atFirst_) Restart();
}

void StreamCursor::MoveNext() {
  // Stepping off the last row is allowed and leads to Eof; only the next call throws.
  if (!onRow_) NoCurrentRow();
  atFirst_ = false;
  Advance();
}

void StreamCursor::MovePrevious() { Unsupported("move backwards"); }
void StreamCursor::MoveLast() { Unsupported("move to its last row"); }

void StreamCursor::Move(long numRecords, BookmarkEnum start) {
  if (start == adBookmarkLast || numRecords < 0) Unsupported("move backwards");
  if (start == adBookmarkFirst) {
    if (empty_) NoCurrentRow();
    if (!atFirst_) Restart();
  } else if (start != adBookmarkCurrent) {
    throw RuntimeError(ErrorNumber::WrongArguments, "Move was given an unknown starting point.");
  } else if (!onRow_) {
    NoCurrentRow();
  }
  // Running past the end is no error: from the first of 3 rows, Move 5 steps three times, the
  // third finds no row, and the loop stops at Eof.
  for (long i = 0; i < numRecords && onRow_; ++i) {
    atFirst_ = false;
    Advance();
  }
}

Value StreamCursor::GetValue(int column) const {
  if (!onRow_) NoCurrentRow();
  // The index is used as it comes, from 0, and must lie within shape_->columns.
  return ReadColumnValue(statement_.Engine(), column, shape_->columns[static_cast<std::size_t>(column)]);
}

void StreamCursor::AppendText(int column, std::string& out) const {
  if (!onRow_) NoCurrentRow();
  AppendColumnText(statement_.Engine(), column, shape_->columns[static_cast<std::size_t>(column)], out);
}

void StreamCursor::Unsupported(const std::string& what) const {
  throw RuntimeError(ErrorNumber::NotSupported,
                     "This recordset is forward-only and read-only, so it cannot " + what +
                         ". Open it with CursorLocation adUseClient and a lock type other than adLockReadOnly to do so.");
}

void StreamCursor::SetValue(int, const Value&) { Unsupported("change a value"); }
void StreamCursor::AddNew() { Unsupported("add a row"); }
void StreamCursor::CancelUpdate() { Unsupported("cancel a change"); }
void StreamCursor::Delete(AffectEnum) { Unsupported("delete a row"); }
void StreamCursor::UpdateBatch(AffectEnum, Connection&) { Unsupported("send changes"); }
Bookmark StreamCursor::GetBookmark() const { Unsupported("give a bookmark"); }
void StreamCursor::SetBookmark(const Bookmark&) { Unsupported("go to a bookmark"); }
Value StreamCursor::CellValue(long, int) const { Unsupported("read a row other than the current one"); }

long StreamCursor::Status() const {
  if (!onRow_) NoCurrentRow();
  return adRecUnmodified;
}

}  // namespace data
