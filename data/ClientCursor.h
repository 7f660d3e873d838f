#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "data/CellStore.h"
#include "data/Cursor.h"
#include "data/PendingChange.h"
#include "data/Query.h"

namespace data {

// The client cursor: every row read into memory at open. Rows can be walked
// both ways, bookmarked, changed, added and deleted; changes wait in the
// rows until UpdateBatch sends them. Deleted rows leave the rows shown at
// once (RecordCount counts only the rows shown) but stay pending until sent.
class ClientCursor final : public Cursor {
 public:
  // Reads every row; fails as a whole, never handing over part of the rows.
  ClientCursor(PreparedQuery query, bool writable);

  bool Bof() const override;
  bool Eof() const override;
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious() override;
  void MoveLast() override;
  void Move(long numRecords, BookmarkEnum start) override;
  long AbsolutePosition() const override;
  long RecordCount() const override { return static_cast<long>(order_.size()); }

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
  bool EditInProgress() const noexcept override { return editing_; }

 private:
  enum class Where { Bof, OnRow, Deleted, Eof };
  enum RowState : std::uint16_t { kUnmodified = 0, kModified = 1, kNew = 2, kDeleted = 3, kGone = 4, kStateMask = 0xFF };
  enum RowFlag : std::uint16_t { kConflict = 0x100, kRefused = 0x200 };

  struct Place {
    Where where = Where::Bof;
    std::int64_t row = -1;
  };

  void ReadAll(Statement& statement);
  std::int64_t CurrentRow() const;  // 3021 without one
  const Value* ValuesNow(std::int64_t row) const;
  void GoTo(long position);
  void RequireChangeable() const;
  void RemoveFromOrder(long position);
  void Changed() noexcept { version_ = NextSequenceNumber(); }
  std::vector<PendingChange> PendingChanges(AffectEnum affect) const;
  void TakeSent(std::vector<SentRow>& sent);
  [[noreturn]] void NoCurrentRow() const;
  std::uint16_t State(std::int64_t row) const { return status_[static_cast<std::size_t>(row)] & kStateMask; }

  std::shared_ptr<const QueryShape> shape_;
  bool writable_;
  CellStore cells_;                       // values as read; a new row's values as set
  std::vector<std::uint16_t> status_;     // per row: RowState | RowFlag
  std::unordered_map<std::int64_t, std::vector<Value>> edits_;  // changed rows: their values now
  std::vector<std::int64_t> order_;       // the rows shown, in order
  std::vector<std::int64_t> positionOf_;  // per row: its index in order_, or -1
  Where where_ = Where::Bof;
  long position_ = -1;        // OnRow: the row's index; Deleted: the index of the row after it
  std::int64_t deleted_ = -1; // Deleted: the row deleted while current
  Place beforeAddNew_;
  std::int64_t lastAdded_ = -1;
  bool editing_ = false;      // the current row is being added or was just given a value
  std::uint64_t owner_ = NextSequenceNumber();
  std::uint64_t version_ = NextSequenceNumber();
};

}  // namespace data
