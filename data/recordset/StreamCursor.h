#pragma once

#include <memory>

#include "data/recordset/Cursor.h"
#include "data/connection/Query.h"

namespace data {

// The default cursor: forward-only and read-only. Rows come one at a time
// from the statement, so memory does not grow with the result; MoveFirst
// runs the query again.
class StreamCursor final : public Cursor {
 public:
  explicit StreamCursor(PreparedQuery query);  // stands on the first row, if any

  bool Bof() const override { return empty_; }
  bool Eof() const override { return !onRow_; }
  void MoveFirst() override;
  void MoveNext() override;
  void MovePrevious() override;
  void MoveLast() override;
  void Move(long numRecords, BookmarkEnum start) override;
  long AbsolutePosition() const override { return adPosUnknown; }
  long RecordCount() const override { return -1; }

  Value GetValue(int column) const override;
  void AppendText(int column, std::string& out) const override;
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
  bool IsStreaming() const noexcept override { return true; }
  void StopReading() noexcept override;

 private:
  void Restart();
  void Advance();
  [[noreturn]] void Unsupported(const std::string& what) const;

  Statement statement_;
  std::shared_ptr<const QueryShape> shape_;
  bool onRow_ = false;
  bool empty_ = false;
  bool atFirst_ = true;
  std::uint64_t version_ = NextSequenceNumber();
};

}  // namespace data
