#pragma once

#include <memory>
#include <vector>

#include "data/CellStore.h"
#include "data/ChangeSet.h"
#include "data/Cursor.h"
#include "data/Query.h"

namespace data {

// The client cursor: every row read into memory at open. Rows can be walked
// both ways, bookmarked, changed, added and deleted; changes wait in the
// change set until UpdateBatch sends them. Deleted rows leave the rows shown at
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

  // The change set's view of the rows as read.
  class RowsRead final : public ChangeSet::ReadRows {
   public:
    explicit RowsRead(CellStore& cells) : cells_(cells) {}
    RowValues Read(std::int64_t row) const override { return RowValues(cells_.Row(row)); }
    void Replace(std::int64_t row, std::vector<Value>&& values) override;
    void Forget(std::int64_t row) override;

   private:
    CellStore& cells_;
  };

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
  [[noreturn]] void NoCurrentRow() const;

  std::shared_ptr<const QueryShape> shape_;
  bool writable_;
  CellStore cells_;                       // values as read
  RowsRead rowsRead_{cells_};
  ChangeSet changes_;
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
