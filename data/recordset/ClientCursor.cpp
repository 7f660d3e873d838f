#include "data/recordset/ClientCursor.h"

#include <algorithm>

#include "data/changes/BatchSender.h"
#include "data/values/FieldConversion.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"

namespace data {

ClientCursor::ClientCursor(PreparedQuery query, bool writable, Connection& connection, bool paused)
    : shape_(std::move(query.shape)),
      writable_(writable),
      rows_(shape_->columns.size()),
      changes_(shape_->columns.size()) {
  reader_ = std::make_unique<SnapshotReader>(connection, shape_, paused);
  const std::int64_t count = reader_->CountSoFar();
  countPending_ = count < 0;
  // Until the count comes, only the first rows are reached (a grid's first
  // screen), and they are where they will be.
  rowsRead_ = rowsNumbered_ = countPending_ ? reader_->FirstRows() : count;
  order_ = RowOrder(rowsRead_);
  Receive(false);
  if (countPending_) where_ = Where::OnRow, position_ = 0;  // the first rows are there: a count has at least them
  else GoTo(0);
}

// --- the count ---

void ClientCursor::AwaitCount() const {
  if (!countPending_) return;
  std::int64_t count = counted_;
  if (count < 0 && reader_) count = reader_->WaitForCount();
  if (count < 0) {
    while (reader_) Receive(true);  // it ended without a count: its failure says why
    count = counted_;
  }
  if (count < 0)
    throw RuntimeError(ErrorNumber::ProviderFailure,
                       "The rows of the recordset could not be counted: " +
                           (readFailure_.empty() ? std::string("the reading ended before the count") : readFailure_));
  // Nothing has been moved, changed or sorted yet: only the rows shown grow to the count.
  auto& self = const_cast<ClientCursor&>(*this);
  self.rowsRead_ = self.rowsNumbered_ = count;
  self.order_ = RowOrder(count);
  countPending_ = false;
}

long ClientCursor::RecordCount() const {
  AwaitCount();
  return static_cast<long>(order_.Size());
}

long ClientCursor::RowsAtHand() const noexcept {
  if (countPending_ && reader_ && rowsRead_ < static_cast<std::int64_t>(RowBlock::kRows)) TakeInFirstBlock();
  return static_cast<long>(order_.Size());
}

// Until the count comes, the rows at hand grow by the rest of the first
// block, which the reader reads before it counts. Nothing has been moved,
// changed or sorted yet, so the rows shown grow as the rows read do.
void ClientCursor::TakeInFirstBlock() const noexcept {
  try {
    Receive(false);
  } catch (const std::exception&) {
    return;  // they are taken in when they are next needed
  }
  const std::int64_t atHand = rows_.RowsFromStart();
  if (!countPending_ || atHand <= rowsRead_) return;
  auto& self = const_cast<ClientCursor&>(*this);
  self.rowsRead_ = self.rowsNumbered_ = atHand;
  self.order_ = RowOrder(atHand);
}

void ClientCursor::WhenCounted(std::function<void()> then) {
  if (countPending_ && reader_) reader_->WhenCounted(std::move(then));
  else then();
}

void ClientCursor::PauseReading() noexcept {
  if (reader_) reader_->Pause();
}

void ClientCursor::ReadOn() noexcept {
  if (reader_) reader_->ReadOn();
}

// --- rows arriving ---

void ClientCursor::Receive(bool wait) const {
  SnapshotReader::Delivery delivery = reader_->Take(wait);
  for (SnapshotReader::Placed& placed : delivery.blocks) rows_.Place(placed.index, std::move(placed.block));
  if (delivery.ended) {
    if (countPending_) counted_ = reader_->CountSoFar();
    readFailure_ = std::move(delivery.failure);
    reader_.reset();
  }
}

void ClientCursor::HoldRow(std::int64_t row) const {
  while (row < rowsRead_ && !rows_.Holds(row)) {
    if (!reader_)
      throw RuntimeError(ErrorNumber::ProviderFailure,
                         "Row " + std::to_string(row + 1) + " of the recordset could not be read: " +
                             (readFailure_.empty() ? "the reading ended before it" : readFailure_));
    reader_->AskFor(row);  // a row far ahead of the reading in order is read at once
    Receive(true);
  }
}

void ClientCursor::HoldAllRows() {
  AwaitCount();
  while (reader_) Receive(true);
  if (!readFailure_.empty())
    throw RuntimeError(ErrorNumber::ProviderFailure, "The rows of the recordset could not all be read: " + readFailure_);
}

// --- where the cursor stands ---

bool ClientCursor::Bof() const { return where_ == Where::Bof || (order_.Size() == 0 && where_ != Where::Deleted); }
bool ClientCursor::Eof() const { return where_ == Where::Eof || (order_.Size() == 0 && where_ != Where::Deleted); }

void ClientCursor::GoTo(long position) {
  deleted_ = -1;
  editing_ = false;  // moving takes the row's change in: it waits to be sent
  if (position < 0) {
    where_ = Where::Bof, position_ = -1;
  } else if (position >= RecordCount()) {
    where_ = Where::Eof, position_ = RecordCount();
  } else {
    where_ = Where::OnRow, position_ = position;
  }
}

void ClientCursor::NoCurrentRow() const {
  if (where_ == Where::Deleted)
    throw RuntimeError(ErrorNumber::NoCurrentRecord, "The current row has been deleted; move to another row first.");
  if (order_.Size() == 0)
    throw RuntimeError(ErrorNumber::NoCurrentRecord, "The recordset has no rows, so there is no current row.");
  throw RuntimeError(ErrorNumber::NoCurrentRecord,
                     "Either BOF or EOF is true: the recordset stands before its first or after its last row, so "
                     "there is no current row.");
}

std::int64_t ClientCursor::CurrentRow() const {
  if (where_ != Where::OnRow) NoCurrentRow();
  return order_.RowAt(position_);
}

// Just after the last remaining row was deleted, BOF and EOF are both still
// false, so the move is allowed: it finds no row and sets both.
void ClientCursor::MoveFirst() {
  if (order_.Size() == 0 && where_ != Where::Deleted) NoCurrentRow();
  GoTo(0);
}

void ClientCursor::MoveLast() {
  if (order_.Size() == 0 && where_ != Where::Deleted) NoCurrentRow();
  GoTo(RecordCount() - 1);
}

void ClientCursor::MoveNext() {
  switch (where_) {
    case Where::Bof:
      if (order_.Size() == 0) NoCurrentRow();
      GoTo(0);
      return;
    case Where::OnRow: GoTo(position_ + 1); return;
    case Where::Deleted: GoTo(position_); return;  // the row after the deleted one has taken its place
    case Where::Eof: NoCurrentRow();
  }
}

void ClientCursor::MovePrevious() {
  switch (where_) {
    case Where::Eof:
      if (order_.Size() == 0) NoCurrentRow();
      GoTo(RecordCount() - 1);
      return;
    case Where::OnRow:
    case Where::Deleted: GoTo(position_ - 1); return;
    case Where::Bof: NoCurrentRow();
  }
}

void ClientCursor::Move(long numRecords, BookmarkEnum start) {
  if (order_.Size() == 0 && where_ != Where::Deleted) NoCurrentRow();
  const long count = RecordCount();
  // Beyond the ends every distance lands on BOF or EOF alike; clamping keeps the sums in range.
  const long n = std::clamp(numRecords, -(count + 2), count + 2);
  switch (start) {
    case adBookmarkFirst: GoTo(n); return;
    case adBookmarkLast: GoTo(count - 1 + n); return;
    case adBookmarkCurrent: break;
    default: throw RuntimeError(ErrorNumber::WrongArguments, "Move was given an unknown starting point.");
  }
  switch (where_) {
    case Where::Bof:
      if (n <= 0) NoCurrentRow();
      GoTo(n - 1);
      return;
    case Where::Eof:
      if (n >= 0) NoCurrentRow();
      GoTo(count + n);
      return;
    case Where::OnRow: GoTo(position_ + n); return;
    case Where::Deleted:
      if (n == 0) NoCurrentRow();
      GoTo(n > 0 ? position_ + n - 1 : position_ + n);
      return;
  }
}

long ClientCursor::AbsolutePosition() const {
  switch (where_) {
    case Where::OnRow: return position_ + 1;
    case Where::Bof: return order_.Size() == 0 ? adPosUnknown : adPosBOF;
    case Where::Eof: return order_.Size() == 0 ? adPosUnknown : adPosEOF;
    case Where::Deleted: break;
  }
  return adPosUnknown;
}

// --- values ---

Value ClientCursor::ValueNow(std::int64_t row, int column) const {
  if (const Value* now = changes_.ValuesNow(row)) return now[column];
  HoldRow(row);
  return rows_.ValueAt(row, static_cast<std::size_t>(column));
}

std::vector<Value> ClientCursor::ValuesRead(std::int64_t row) const {
  if (row >= rowsRead_ && !rows_.Holds(row)) return std::vector<Value>(shape_->columns.size());  // new, never sent
  HoldRow(row);
  return rows_.RowValues(row);
}

Value ClientCursor::GetValue(int column) const {
  Value v = ValueNow(CurrentRow(), column);
  return v.IsEmpty() ? Value::Null() : v;
}

Value ClientCursor::CellValue(long row0, int column) const {
  // The first rows are painted without waiting for the count.
  if (row0 < 0 || row0 >= RowsAtHand()) AwaitCount();
  if (row0 < 0 || row0 >= RowsAtHand())
    throw RuntimeError(ErrorNumber::NoCurrentRecord, "The recordset has no row " + std::to_string(row0 + 1) +
                                                         "; it shows " + std::to_string(RowsAtHand()) + " rows.");
  Value v = ValueNow(order_.RowAt(row0), column);
  return v.IsEmpty() ? Value::Null() : v;
}

void ClientCursor::RequireChangeable() const {
  if (!writable_)
    throw RuntimeError(ErrorNumber::NotSupported,
                       "The recordset is read-only: it was opened without a lock type that allows changes "
                       "(adLockBatchOptimistic).");
  if (!shape_->Updatable())
    throw RuntimeError(ErrorNumber::NotSupported, "The recordset cannot be changed: " + shape_->whyReadOnly + ".");
}

void ClientCursor::SetValue(int column, const Value& value) {
  RequireChangeable();
  const std::int64_t row = CurrentRow();
  if (changes_.StateOf(row) == ChangeSet::State::Deleted)  // shown by a filter
    throw RuntimeError(ErrorNumber::NoCurrentRecord, "The current row is deleted, so its values cannot be changed.");
  if (value == ValueNow(row, column)) return;  // the value it holds: no change
  const std::vector<Value> valuesRead = ValuesRead(row);
  const RowValues read(valuesRead.data());
  // What the file holds is never refused, even where another program stored
  // what this layer would not take as a new value: only a change is checked.
  const bool asStored = changes_.StateOf(row) != ChangeSet::State::New && value == read[static_cast<std::size_t>(column)];
  const ColumnInfo& info = shape_->columns[static_cast<std::size_t>(column)];
  Value converted = asStored ? value : ConvertForColumn(value, info, CurrentTextForm());
  // Text that converts to the value held changes nothing, and leaves the mark of the last send.
  if (converted == ValueNow(row, column)) return;
  if (!changes_.SetValue(row, column, std::move(converted), read)) return;
  editing_ = true;
  Changed();
}

// --- rows added, cancelled, deleted ---

void ClientCursor::RemoveFromOrder(long position) {
  const std::int64_t row = order_.RowAt(position);
  order_.Remove(position);
  // A filter may show a row that is deleted already, and so not among all the rows.
  if (unfiltered_ && unfiltered_->PositionOf(row) >= 0) unfiltered_->Remove(unfiltered_->PositionOf(row));
}

void ClientCursor::AddNew() {
  RequireChangeable();
  beforeAddNew_ = Place{where_, where_ == Where::OnRow ? order_.RowAt(position_) : -1};
  const std::int64_t row = rowsNumbered_++;
  changes_.Add(row);
  order_.Append(row);
  if (unfiltered_) unfiltered_->Append(row);
  lastAdded_ = row;
  GoTo(RecordCount() - 1);
  editing_ = true;
  Changed();
}

void ClientCursor::CancelUpdate() {
  editing_ = false;
  if (where_ != Where::OnRow) return;  // nothing is being changed
  const std::int64_t row = order_.RowAt(position_);
  switch (changes_.Cancel(row)) {
    case ChangeSet::State::New: {
      RemoveFromOrder(position_);
      if (row != lastAdded_) {
        GoTo(position_);
      } else if (beforeAddNew_.where == Where::OnRow && order_.PositionOf(beforeAddNew_.row) >= 0) {
        GoTo(static_cast<long>(order_.PositionOf(beforeAddNew_.row)));
      } else {
        GoTo(beforeAddNew_.where == Where::Bof ? -1 : RecordCount());
      }
      lastAdded_ = -1;
      break;
    }
    case ChangeSet::State::Modified: break;
    default: return;
  }
  Changed();
}

void ClientCursor::Delete(AffectEnum affect) {
  if (affect != adAffectCurrent)
    throw RuntimeError(ErrorNumber::WrongArguments, "Delete removes the current row only (adAffectCurrent).");
  RequireChangeable();
  const std::int64_t row = CurrentRow();
  const long position = position_;
  RemoveFromOrder(position);
  if (changes_.Delete(row) == ChangeSet::State::New && lastAdded_ == row) lastAdded_ = -1;
  where_ = Where::Deleted, position_ = position, deleted_ = row;
  editing_ = false;
  Changed();
}

// --- bookmarks and status ---

Bookmark ClientCursor::GetBookmark() const { return Bookmark{owner_, CurrentRow() + 1}; }

void ClientCursor::SetBookmark(const Bookmark& bookmark) {
  if (bookmark.owner != owner_)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "The bookmark does not belong to this recordset: it comes from another recordset, or from "
                       "before the rows were read again.");
  const std::int64_t row = bookmark.row - 1;
  if (row < 0 || row >= rowsNumbered_)
    throw RuntimeError(ErrorNumber::WrongArguments, "The bookmark does not name a row of this recordset.");
  const std::int64_t position = order_.PositionOf(row);
  if (position < 0) throw RuntimeError(ErrorNumber::WrongArguments, "The bookmarked row has been deleted.");
  GoTo(static_cast<long>(position));
}

long ClientCursor::Status() const {
  std::int64_t row = -1;
  if (where_ == Where::OnRow) row = order_.RowAt(position_);
  else if (where_ == Where::Deleted) row = deleted_;
  else NoCurrentRow();
  return changes_.Status(row);
}

// --- sending ---

RowValues ClientCursor::RowsRead::Read(std::int64_t row) const {
  const std::size_t columns = rows_.Columns();
  if (madeInLastBlock_ == kRowsPerBlock) {
    made_.push_back(std::make_unique<Value[]>(kRowsPerBlock * columns));
    madeInLastBlock_ = 0;
  }
  Value* values = made_.back().get() + madeInLastBlock_++ * columns;
  if (row < rowsRead_ || rows_.Holds(row))  // else a new row, never sent: Empty
    for (std::size_t c = 0; c < columns; ++c) values[c] = rows_.ValueAt(row, c);
  return RowValues(values);
}

void ClientCursor::RowsRead::Replace(std::int64_t row, std::vector<Value>&& values) { rows_.Put(row, values.data()); }

[[gnu::hot]] void ClientCursor::RowsRead::ReplaceColumns(std::int64_t row, const Value* values, const ColumnMask& changed) {
  rows_.PutColumns(row, values, changed);
}

std::vector<PendingChange> ClientCursor::PendingChanges(AffectEnum affect, const RowsRead& read) const {
  if (affect == adAffectAll) return changes_.Pending(read);
  if (affect != adAffectCurrent)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "UpdateBatch sends all rows (adAffectAll) or the current one (adAffectCurrent).");
  if (where_ == Where::OnRow) return changes_.PendingOf(order_.RowAt(position_), read);
  if (where_ == Where::Deleted) return changes_.PendingOf(deleted_, read);
  return {};
}

// Every pending row is sent as the change set walks them, without a list of
// them, unless the values the database held are kept for some rows: the
// list then tells which of those rows were sent.
void ClientCursor::UpdateBatch(AffectEnum affect, Connection& connection) {
  HoldAllRows();  // a row sent goes back into the rows, which must all be there
  editing_ = false;  // the current row's change joins the others, sent or not
  RowsRead read(rows_, rowsRead_);
  const bool walked = affect == adAffectAll && underlying_.empty();
  std::vector<PendingChange> listed;
  if (walked ? changes_.PendingCount() == 0 : (listed = PendingChanges(affect, read)).empty()) return;
  SendReport report =
      BatchSender::SendAndTakeIn(connection, *shape_, changes_, read, walked ? nullptr : &listed,
                                 [&](const SendReport& sent) { KeepUnderlyingOfSaved(listed, sent); });
  TakeConflictingRows(report);
  if (lastAdded_ >= 0 && changes_.StateOf(lastAdded_) != ChangeSet::State::New) lastAdded_ = -1;
  Changed();
  BatchSender::ReportOutcome(connection, *shape_, report);
}

}  // namespace data
