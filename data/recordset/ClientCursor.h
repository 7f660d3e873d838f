#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/changes/ChangeSet.h"
#include "data/recordset/Cursor.h"
#include "data/connection/Query.h"
#include "data/recordset/RowOrder.h"
#include "data/recordset/RowStore.h"
#include "data/recordset/SnapshotReader.h"

namespace data {

// The client cursor: every row of one snapshot of the query held in memory.
// Open reads the first rows; the rest of their block, the count and the
// rest arrive from a reader in the background. Whatever the recordset is asked waits for the
// count (so RecordCount is exact whenever it is asked), except the cells of
// the first rows, which a grid paints; a row not yet arrived is waited for
// when its values are needed (moving and bookmarks need none). Rows can be
// walked both ways, bookmarked, changed, added and deleted; changes wait in
// the change set until UpdateBatch sends them, which first waits for every
// row. Deleted rows leave the rows shown at once (RecordCount counts only the
// rows shown) but stay pending until sent.
class ClientCursor final : public Cursor {
 public:
  // Counts the rows and reads the first of them; fails as a whole. `paused`:
  // the reading of the rest waits as after PauseReading, from the start.
  ClientCursor(PreparedQuery query, bool writable, Connection& connection, bool paused = false);

  bool Bof() const override;
  bool Eof() const override;
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious() override;
  void MoveLast() override;
  void Move(long numRecords, BookmarkEnum start) override;
  long AbsolutePosition() const override;
  long RecordCount() const override;
  void AwaitCount() const override;
  bool CountPending() const noexcept override { return countPending_; }
  long RowsAtHand() const noexcept override;
  void WhenCounted(std::function<void()> then) override;
  void PauseReading() noexcept override;
  void ReadOn() noexcept override;

  Value GetValue(int column) const override;
  void SetValue(int column, const Value& value) override;
  void AddNew() override;
  void CancelUpdate() override;
  void Delete(AffectEnum affect) override;
  void UpdateBatch(AffectEnum affect, Connection& connection) override;

  Bookmark GetBookmark() const override;
  void SetBookmark(const Bookmark& bookmark) override;
  Value CellValue(long row0, int column) const override;
  long Status() const override;
  std::uint64_t Version() const noexcept override { return version_; }
  bool IsStreaming() const noexcept override { return false; }
  void HoldAllRows() override;
  bool EditInProgress() const noexcept override { return editing_; }
  void EndEdit() noexcept override { editing_ = false; }
  long EditMode() const noexcept override;
  void DescribePending(trace::RecordsetState& state) const override;

  // ClientCursorResync.cpp: the values as read and in the database, the
  // filter, and reading rows again.
  Value OriginalValue(int column) const override;
  Value UnderlyingValue(int column) const override;
  void SetFilter(FilterGroupEnum filter) override;
  FilterGroupEnum Filter() const noexcept override { return filter_; }
  void Resync(AffectEnum affect, ResyncEnum resync, Connection& connection) override;
  // ClientCursorSort.cpp and ClientCursorCancelBatch.cpp.
  void SetSort(const std::vector<SortKey>& keys) override;
  void CancelBatch(AffectEnum affect) override;

 private:
  enum class Where { Bof, OnRow, Deleted, Eof };

  // The change set's view of the rows as read, for a send: each row it reads
  // is made into values, kept in blocks of rows until the send is taken in.
  // Every row must be held; a new row reads as Empty values.
  class RowsRead final : public ChangeSet::ReadRows {
   public:
    RowsRead(RowStore& rows, std::int64_t rowsRead) : rows_(rows), rowsRead_(rowsRead) {}
    RowValues Read(std::int64_t row) const override;
    void Replace(std::int64_t row, std::vector<Value>&& values) override;
    void ReplaceColumns(std::int64_t row, const Value* values, const ColumnMask& changed) override;
    void Forget(std::int64_t) override {}  // its bytes stay in its block, unused

   private:
    RowStore& rows_;
    std::int64_t rowsRead_;
    mutable std::vector<std::unique_ptr<Value[]>> made_;
    mutable std::size_t madeInLastBlock_ = kRowsPerBlock;
  };

  struct Place {
    Where where = Where::Bof;
    std::int64_t row = -1;
  };

  void Receive(bool wait) const;
  void TakeInFirstBlock() const noexcept;
  void HoldRow(std::int64_t row) const;  // waits for a row read but not yet arrived
  std::int64_t CurrentRow() const;  // 3021 without one
  Value ValueNow(std::int64_t row, int column) const;
  std::vector<Value> ValuesRead(std::int64_t row) const;
  void GoTo(long position);
  void RequireChangeable() const;
  void RemoveFromOrder(long position);
  void Changed() noexcept { version_ = NextSequenceNumber(); }
  std::vector<PendingChange> PendingChanges(AffectEnum affect, const RowsRead& read) const;
  [[noreturn]] void NoCurrentRow() const;

  std::vector<std::int64_t> RowsToResync(AffectEnum affect) const;
  void Reorder(RowOrder& order, const std::vector<SortKey>& keys) const;
  void DropNewRow(std::int64_t row);
  // The row's key as read, for finding it in the database; the rest of the
  // vector is the row's other values as read.
  std::vector<Value> KeyRead(std::int64_t row) const;
  void ResyncUnderlying(std::int64_t row, std::vector<Value>&& inDatabase);
  void ResyncAll(std::int64_t row, std::vector<Value>&& inDatabase);
  void LeavesTheRecordset(std::int64_t row);
  void ShowAgain(std::int64_t row);
  // Before a send is taken in: a saved row that had values read from the
  // database keeps them, with what it sent. After: the rows another writer
  // changed are held as the send read them in the database.
  void KeepUnderlyingOfSaved(const std::vector<PendingChange>& sent, const SendReport& report);
  void TakeConflictingRows(SendReport& report);

  std::shared_ptr<const QueryShape> shape_;
  bool writable_;
  // The rows arrive while the cursor is used, without changing what it shows.
  mutable RowStore rows_;                           // values as read, or as last sent
  mutable std::unique_ptr<SnapshotReader> reader_;  // while rows are still to arrive
  mutable std::string readFailure_;                 // why rows never arrived, when they did not
  mutable bool countPending_ = false;               // the reader is still counting: the rows shown are the first
  mutable std::int64_t counted_ = -1;               // the count, kept when the reader ended before it was awaited
  std::int64_t rowsRead_ = 0;                       // rows of the snapshot: numbered 0 .. rowsRead_ - 1
  std::int64_t rowsNumbered_ = 0;                   // and new rows after them
  ChangeSet changes_;
  RowOrder order_;                                  // the rows shown, in order
  std::optional<RowOrder> unfiltered_;              // while a filter is set: every row not deleted
  FilterGroupEnum filter_ = adFilterNone;
  // Rows whose values in the database were read after the rows were (by
  // Resync, or by a send that met another writer), where they differ.
  std::unordered_map<std::int64_t, std::vector<Value>> underlying_;
  Where where_ = Where::Bof;
  long position_ = -1;        // OnRow: the row's index; Deleted: the index of the row after it
  std::int64_t deleted_ = -1; // Deleted: the row deleted while current
  Place beforeAddNew_;
  std::int64_t lastAdded_ = -1;
  bool editing_ = false;      // the current row is being added or was just given a value
  std::uint64_t owner_ = NextSequenceNumber();
  std::uint64_t version_ = NextSequenceNumber();
  std::vector<SortKey> sortKeys_;  // as Sort last set them

 public:
  // ClientCursorViews.cpp: for recordsets that share these rows (Clone),
  // each with its own rows shown, filter, sort and current row. A view put
  // back after another changed the rows shows them as they are now.
  struct View {
    RowOrder order;
    std::optional<RowOrder> unfiltered;
    FilterGroupEnum filter = adFilterNone;
    std::vector<SortKey> sortKeys;
    Where where = Where::Bof;
    long position = -1;
    std::int64_t current = -1;  // the row current (OnRow) or deleted while current (Deleted)
    bool editing = false;
    Place beforeAddNew;
    std::int64_t lastAdded = -1;
    std::uint64_t version = 0;  // the rows' version when it was taken
  };
  View TakeView();
  void PutView(View&& view);
  // Every row shown in the order read, the first current.
  View FreshView() const;
};

}  // namespace data
