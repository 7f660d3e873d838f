#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/values/BlockRows.h"
#include "data/changes/ColumnMask.h"
#include "data/values/Value.h"

namespace data {

// How one cell is held: its kind and, for an integer, how many bytes it was
// packed into.
enum class CellTag : std::uint8_t { Empty, Null, False, True, Int8, Int16, Int32, Int64, Double, Text, Date, DateTime };

// One cell as the store holds it. Its bytes belong to the store and stay
// valid until a row of the same block is replaced or added.
struct CellView {
  CellTag tag = CellTag::Empty;
  const char* data = nullptr;
  std::size_t size = 0;

  Value::Kind Kind() const noexcept;
  std::int64_t Integer() const noexcept;  // Int8 .. Int64
  double Double() const noexcept;
  std::string_view Text() const noexcept { return {data, size}; }
  DateTime Date() const noexcept;  // Date, DateTime
  Value ToValue() const;
};

// Up to kRows rows of one width packed into one byte arena. A row is a byte
// giving the width of its offsets (1, 2 or 4), one tag per cell, the end of
// each cell's bytes, then the bytes themselves: an integer in as few bytes as
// it needs, a date in four or seven, text as it came. A cell is found from
// the row's start in constant time.
class RowBlock {
 public:
  static constexpr std::size_t kRows = kRowsPerBlock;

  // `expectedBytes`: what the arena will likely hold, so it is sized once.
  explicit RowBlock(std::size_t columns, std::size_t expectedBytes = 0);

  std::size_t Rows() const noexcept { return starts_.size(); }
  bool Full() const noexcept { return Rows() == kRows; }
  std::size_t Bytes() const noexcept { return bytes_.size(); }
  CellView Cell(std::size_t row, std::size_t column) const noexcept;

  // A row is added one cell at a time, in column order, and ends with
  // EndRow, which copies the cells' bytes: text passed to PutText must stay
  // valid until then.
  void PutEmpty() { Next(CellTag::Empty); }
  void PutNull() { Next(CellTag::Null); }
  void PutBoolean(bool v) { Next(v ? CellTag::True : CellTag::False); }
  void PutInteger(std::int64_t v);
  void PutDouble(double v);
  void PutText(const char* utf8, std::size_t bytes);
  void PutDate(const DateTime& d);
  void PutValue(const Value& v);
  void EndRow();

  // Packs `values` (one per column) at the end of the arena and points the
  // row there; the bytes it had become unused.
  void ReplaceRow(std::size_t row, const Value* values);
  // As ReplaceRow, but only the `changed` columns are taken from `values`;
  // the others keep their bytes. The row is packed where it is when it fits
  // there, else at the end of the arena.
  void ReplaceColumns(std::size_t row, const Value* values, const ColumnMask& changed);
  // Adds the rows of `more`, a block of the same columns, after its own.
  void Append(const RowBlock& more);
  // Gives back what the arena reserved beyond what it holds.
  void Trim();
  // For rows added last to first: turns their order round.
  void ReverseRows();

 private:
  struct Pending {
    CellTag tag = CellTag::Empty;
    std::uint32_t size = 0;
    const char* data = nullptr;  // null: the bytes at `kept` in the arena
    std::uint32_t kept = 0;
    char small[8] = {};
  };
  Pending& Next(CellTag tag);
  void PutSmall(CellTag tag, const void* bytes, std::size_t size);
  std::uint32_t PackPending();
  void WritePending(std::size_t start, unsigned width);
  bool OverwriteCells(std::uint32_t start, const Value* values, const ColumnMask& changed);
  bool FitsInPlace(std::uint32_t cells, std::uint32_t oldTotal, unsigned width) const noexcept;
  static unsigned OffsetWidth(std::size_t total) noexcept;

  std::size_t columns_;
  std::vector<char> bytes_;
  std::vector<std::uint32_t> starts_;
  std::vector<Pending> pending_;  // the cells of the row being added
  std::size_t cellsPut_ = 0;
};

// The rows of a client recordset, in blocks of RowBlock::kRows rows so that
// a row is found by division and growing never moves the rows held. Rows
// are numbered from 0; block n holds rows n * kRows onwards. Blocks may
// arrive in any order: a row is held once its block is.
class RowStore {
 public:
  explicit RowStore(std::size_t columns) : columns_(columns) {}

  std::size_t Columns() const noexcept { return columns_; }
  bool Holds(std::int64_t row) const noexcept {
    const std::size_t b = static_cast<std::size_t>(row) / RowBlock::kRows;
    return row >= 0 && b < blocks_.size() && static_cast<std::size_t>(row) % RowBlock::kRows < blocks_[b].Rows();
  }
  std::size_t Bytes() const noexcept;  // what the arenas hold

  // Holds `block` as block number `index`; every block but the last is full
  // in the end. A block may come in two parts, its first rows and then the
  // rest, which is added after the rows held.
  void Place(std::size_t index, RowBlock block);
  // The rows held one after another from the first, up to the first not held.
  std::int64_t RowsFromStart() const noexcept;

  CellView Cell(std::int64_t row, std::size_t column) const noexcept {
    return blocks_[static_cast<std::size_t>(row) / RowBlock::kRows].Cell(static_cast<std::size_t>(row) % RowBlock::kRows,
                                                                         column);
  }
  Value ValueAt(std::int64_t row, std::size_t column) const { return Cell(row, column).ToValue(); }
  std::vector<Value> RowValues(std::int64_t row) const;

  // Holds `values` (one per column) as row `row`, which may lie beyond the
  // rows held; the rows in between are held as Empty. Every block before it
  // must be held.
  void Put(std::int64_t row, const Value* values);
  // Row `row`, which is held, takes the `changed` columns of `values`.
  void PutColumns(std::int64_t row, const Value* values, const ColumnMask& changed) {
    blocks_[static_cast<std::size_t>(row) / RowBlock::kRows].ReplaceColumns(static_cast<std::size_t>(row) % RowBlock::kRows,
                                                                           values, changed);
  }

 private:
  std::int64_t RowsUpToLastBlock() const noexcept;
  RowBlock& BlockForNewRow();

  std::size_t columns_;
  std::vector<RowBlock> blocks_;  // a block not yet placed holds no rows
};

}  // namespace data
