#pragma once

#include <memory>
#include <optional>

#include "data/recordset/ClientCursor.h"

namespace data {

// One of the recordsets that share a client cursor's rows after Clone: each
// has its own view (rows shown, filter, sort, current row), put into the
// shared cursor when it is used and taken out when another is, so that a
// change made through one is seen by all. A read-only clone changes nothing.
class ClonedCursor final : public Cursor {
 public:
  struct Shared {
    std::unique_ptr<ClientCursor> rows;
    const ClonedCursor* inUse = nullptr;  // whose view the cursor holds now
  };

  // The first one takes the view the cursor holds; the others start afresh.
  ClonedCursor(std::shared_ptr<Shared> shared, bool readOnly, bool takesCurrentView);
  ~ClonedCursor() override;

  const std::shared_ptr<Shared>& SharedRows() const { return shared_; }

  bool Bof() const override { return Use().Bof(); }
  bool Eof() const override { return Use().Eof(); }
  void MoveFirst() override { Use().MoveFirst(); }
  void MoveNext() override { Use().MoveNext(); }
  void MovePrevious() override { Use().MovePrevious(); }
  void MoveLast() override { Use().MoveLast(); }
  void Move(long numRecords, BookmarkEnum start) override { Use().Move(numRecords, start); }
  long AbsolutePosition() const override { return Use().AbsolutePosition(); }
  long RecordCount() const override { return Use().RecordCount(); }
  Value GetValue(int column) const override { return Use().GetValue(column); }
  void AppendText(int column, std::string& out) const override { Use().AppendText(column, out); }
  void SetValue(int column, const Value& value) override { Changing().SetValue(column, value); }
  void AddNew() override { Changing().AddNew(); }
  void CancelUpdate() override { Use().CancelUpdate(); }
  void Delete(AffectEnum affect) override { Changing().Delete(affect); }
  void UpdateBatch(AffectEnum affect, Connection& connection) override { Changing().UpdateBatch(affect, connection); }
  Bookmark GetBookmark() const override { return Use().GetBookmark(); }
  void SetBookmark(const Bookmark& bookmark) override { Use().SetBookmark(bookmark); }
  Value CellValue(long row0, int column) const override { return Use().CellValue(row0, column); }
  long Status() const override { return Use().Status(); }
  Value OriginalValue(int column) const override { return Use().OriginalValue(column); }
  Value UnderlyingValue(int column) const override { return Use().UnderlyingValue(column); }
  void SetFilter(FilterGroupEnum filter) override { Use().SetFilter(filter); }
  FilterGroupEnum Filter() const noexcept override { return Use().Filter(); }
  void Resync(AffectEnum affect, ResyncEnum resync, Connection& connection) override {
    Changing().Resync(affect, resync, connection);
  }
  std::uint64_t Version() const noexcept override { return Use().Version() ^ viewVersion_; }
  void SetSort(const std::vector<SortKey>& keys) override {
    Use().SetSort(keys);
    ++viewVersion_;
  }
  void CancelBatch(AffectEnum affect) override { Changing().CancelBatch(affect); }
  bool IsStreaming() const noexcept override { return false; }
  void HoldAllRows() override { Use().HoldAllRows(); }
  bool EditInProgress() const noexcept override { return Use().EditInProgress(); }
  void EndEdit() noexcept override { Use().EndEdit(); }
  void StopReading() noexcept override { shared_->rows->StopReading(); }
  long EditMode() const noexcept override { return Use().EditMode(); }
  void DescribePending(trace::RecordsetState& state) const override { Use().DescribePending(state); }

 private:
  ClientCursor& Use() const;
  ClientCursor& Changing() const;

  std::shared_ptr<Shared> shared_;
  bool readOnly_;
  mutable std::optional<ClientCursor::View> saved_;
  std::uint64_t viewVersion_ = 0;  // a sort of this view alone changes what it shows
};

}  // namespace data
