/*
 * Packs typed cells into one byte arena per block and decodes them again. The Put methods collect
 * a row in pending_, one entry per column; PackPending measures it, WritePending lays it out, and
 * only then does starts_ point to a new row. To read, the store divides the row number to pick a
 * block, the block finds the row by its start, and a CellView decodes the bytes by their tag. A
 * change of some columns tries to write over the old bytes, then to repack the row in place, then
 * to pack it at the arena's end. Nothing here locks, so callers must keep readers and writers
 * apart.
 */
#include "data/recordset/RowStore.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "data/errors/RuntimeError.h"

namespace data {

namespace {

// Cells lie at any byte offset, so numbers are copied out with memcpy; reading through a cast
// pointer could be misaligned.
template <class T>
T Load(const char* p) noexcept {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Ends are cumulative and counted from the row's first cell byte, so cell i runs from end i - 1 to
// end i.
std::uint32_t EndAt(const unsigned char* ends, std::size_t i, unsigned width) noexcept {
  switch (width) {
    case 1: return ends[i];
    case 2: return Load<std::uint16_t>(reinterpret_cast<const char*>(ends) + 2 * i);
    default: return Load<std::uint32_t>(reinterpret_cast<const char*>(ends) + 4 * i);
  }
}

}  // namespace

// --- CellView ---

Value::Kind CellView::Kind() const noexcept {
  switch (tag) {
    case CellTag::Empty: return Value::Kind::Empty;
    case CellTag::Null: return Value::Kind::Null;
    case CellTag::False:
    case CellTag::True: return Value::Kind::Boolean;
    case CellTag::Int8:
    case CellTag::Int16:
    case CellTag::Int32:
    case CellTag::Int64: return Value::Kind::Integer;
    case CellTag::Double: return Value::Kind::Double;
    case CellTag::Text: return Value::Kind::Text;
    case CellTag::Date:
    case CellTag::DateTime: return Value::Kind::DateTime;
  }
  return Value::Kind::Empty;
}

// Loading through the signed type keeps the sign: the single byte 0xFF widens to -1. Any other
// tag, booleans included, gives 0.
std::int64_t CellView::Integer() const noexcept {
  switch (tag) {
    case CellTag::Int8: return Load<std::int8_t>(data);
    case CellTag::Int16: return Load<std::int16_t>(data);
    case CellTag::Int32: return Load<std::int32_t>(data);
    case CellTag::Int64: return Load<std::int64_t>(data);
    default: return 0;
  }
}

// Nothing is converted: an integer cell gives 0.0 here, not its number.
double CellView::Double() const noexcept { return tag == CellTag::Double ? Load<double>(data) : 0.0; }

DateTime CellView::Date() const noexcept {
  DateTime d;
  if (tag != CellTag::Date && tag != CellTag::DateTime) return d;
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  d.year = Load<std::int16_t>(data), d.month = b[2], d.day = b[3];
  // A Date cell has only four bytes, so its time is set to zero, not read: b[4] would lie beyond
  // the cell.
  if (tag == CellTag::DateTime) d.hour = b[4], d.minute = b[5], d.second = b[6];
  else d.hour = d.minute = d.second = 0;
  return d;
}

Value CellView::ToValue() const {
  switch (tag) {
    case CellTag::Empty: return Value();
    case CellTag::Null: return Value::Null();
    case CellTag::False: return Value::Boolean(false);
    case CellTag::True: return Value::Boolean(true);
    case CellTag::Int8:
    case CellTag::Int16:
    case CellTag::Int32:
    case CellTag::Int64: return Value::Integer(Integer());
    case CellTag::Double: return Value::Double(Double());
    case CellTag::Text: return Value::Text(data, size);
    case CellTag::Date:
    case CellTag::DateTime: return Value::Date(Date());
  }
  return Value();
}

// --- RowBlock ---

RowBlock::RowBlock(std::size_t columns, std::size_t expectedBytes) : columns_(columns), pending_(columns) {
  bytes_.reserve(expectedBytes);
  starts_.reserve(kRows);
}

// Cells "ab", 5 and Null make a 10-byte row: width 1, three tags, ends 2, 3, 3, then three bytes.
// Column 1 runs from 2 to 3. Neither index is checked.
CellView RowBlock::Cell(std::size_t row, std::size_t column) const noexcept {
  const char* start = bytes_.data() + starts_[row];
  const auto* header = reinterpret_cast<const unsigned char*>(start);
  const unsigned width = header[0];
  const unsigned char* ends = header + 1 + columns_;
  const char* cells = start + 1 + columns_ + columns_ * width;
  const std::uint32_t begin = column == 0 ? 0 : EndAt(ends, column - 1, width);
  const std::uint32_t end = EndAt(ends, column, width);
  return CellView{static_cast<CellTag>(header[1 + column]), cells + begin, end - begin};
}

// Entries are reused from row to row, so every field but `small` is reset. At most columns_ cells
// may be put before the row is packed.
RowBlock::Pending& RowBlock::Next(CellTag tag) {
  Pending& p = pending_[cellsPut_++];
  p.tag = tag, p.size = 0, p.data = nullptr, p.kept = 0;
  return p;
}

// The entry points into its own `small`, which holds at most 8 bytes. This works because pending_
// gets its size in the constructor and never grows.
void RowBlock::PutSmall(CellTag tag, const void* bytes, std::size_t size) {
  Pending& p = Next(tag);
  std::memcpy(p.small, bytes, size);
  p.data = p.small, p.size = static_cast<std::uint32_t>(size);
}

// The narrowest type that holds the value wins: 127 takes one byte, 128 two, 40000 four.
void RowBlock::PutInteger(std::int64_t v) {
  if (v >= std::numeric_limits<std::int8_t>::min() && v <= std::numeric_limits<std::int8_t>::max()) {
    const auto n = static_cast<std::int8_t>(v);
    PutSmall(CellTag::Int8, &n, sizeof n);
  } else if (v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max()) {
    const auto n = static_cast<std::int16_t>(v);
    PutSmall(CellTag::Int16, &n, sizeof n);
  } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
    const auto n = static_cast<std::int32_t>(v);
    PutSmall(CellTag::Int32, &n, sizeof n);
  } else {
    PutSmall(CellTag::Int64, &v, sizeof v);
  }
}

void RowBlock::PutDouble(double v) { PutSmall(CellTag::Double, &v, sizeof v); }

void RowBlock::PutText(const char* utf8, std::size_t bytes) {
  if (bytes > std::numeric_limits<std::uint32_t>::max())
    throw RuntimeError(ErrorNumber::ProviderFailure, "A value of the query is too long to be held.");
  Pending& p = Next(CellTag::Text);
  // Only the pointer is kept; the bytes are copied when the row is packed.
  p.data = utf8, p.size = static_cast<std::uint32_t>(bytes);
}

void RowBlock::PutDate(const DateTime& d) {
  const auto year = static_cast<std::int16_t>(d.year);
  unsigned char b[7];
  std::memcpy(b, &year, sizeof year);
  b[2] = static_cast<unsigned char>(d.month), b[3] = static_cast<unsigned char>(d.day);
  b[4] = static_cast<unsigned char>(d.hour), b[5] = static_cast<unsigned char>(d.minute);
  b[6] = static_cast<unsigned char>(d.second);
  // A time of midnight is left out and comes back as zeros from the Date tag, which saves three
  // bytes a cell.
  const bool midnight = d.hour == 0 && d.minute == 0 && d.second == 0;
  PutSmall(midnight ? CellTag::Date : CellTag::DateTime, b, midnight ? 4 : 7);
}

void RowBlock::PutValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Empty: PutEmpty(); return;
    case Value::Kind::Null: PutNull(); return;
    case Value::Kind::Integer: PutInteger(v.AsInteger()); return;
    case Value::Kind::Double: PutDouble(v.AsDouble()); return;
    case Value::Kind::Boolean: PutBoolean(v.AsBoolean()); return;
    case Value::Kind::Text: PutText(v.AsText().data(), v.AsText().size()); return;
    case Value::Kind::DateTime: PutDate(v.AsDate()); return;
  }
}

// The last end equals the total, so the total alone decides the width: 255 bytes need 1, 256 need
// 2, 65536 need 4.
unsigned RowBlock::OffsetWidth(std::size_t total) noexcept { return total <= 0xFF ? 1 : total <= 0xFFFF ? 2 : 4; }

// Kept cells are moved, not copied: packing a row in its own place moves
// them towards its start, or leaves them where they are.
void RowBlock::WritePending(std::size_t start, unsigned width) {
  char* out = bytes_.data() + start;
  out[0] = static_cast<char>(width);
  char* ends = out + 1 + columns_;
  char* cells = ends + columns_ * width;
  std::uint32_t end = 0;
  for (std::size_t c = 0; c < columns_; ++c) {
    const Pending& p = pending_[c];
    out[1 + c] = static_cast<char>(p.tag);
    // Kept cells are found by offset only now, since PackPending may have moved the arena after
    // they were noted.
    const char* from = p.data ? p.data : bytes_.data() + p.kept;
    if (p.size && from != cells + end) std::memmove(cells + end, from, p.size);
    end += p.size;
    if (width == 1) ends[c] = static_cast<char>(end);
    else if (width == 2) { const auto e = static_cast<std::uint16_t>(end); std::memcpy(ends + 2 * c, &e, 2); }
    else std::memcpy(ends + 4 * c, &end, 4);
  }
  // The next row starts again at column 0.
  cellsPut_ = 0;
}

// Every column must have been put, as all entries of pending_ are packed. Three columns with 300
// bytes of cells take 1 + 3 + 3 * 2 + 300 = 310 bytes.
std::uint32_t RowBlock::PackPending() {
  std::size_t total = 0;
  for (const Pending& p : pending_) total += p.size;
  const unsigned width = OffsetWidth(total);
  const std::size_t rowBytes = 1 + columns_ + columns_ * width + total;
  const std::size_t start = bytes_.size();
  // Starts and kept offsets are 32 bits wide, so the arena must stay within that range; the check
  // comes before it grows.
  if (start + rowBytes > std::numeric_limits<std::uint32_t>::max())
    throw RuntimeError(ErrorNumber::ProviderFailure, "The rows of the query are too large to be held in memory.");
  bytes_.resize(start + rowBytes);
  WritePending(start, width);
  return static_cast<std::uint32_t>(start);
}

void RowBlock::EndRow() { starts_.push_back(PackPending()); }

void RowBlock::ReplaceRow(std::size_t row, const Value* values) {
  for (std::size_t c = 0; c < columns_; ++c) PutValue(values[c]);
  // The start changes only once the new bytes are written, so a failure to pack leaves the old row
  // readable.
  starts_[row] = PackPending();
}

// The cells kept are copied from the row's old bytes as they are, found
// by their offset: packing may move the arena.
[[gnu::hot]] void RowBlock::ReplaceColumns(std::size_t row, const Value* values, const ColumnMask& changed) {
  const std::uint32_t start = starts_[row];
  const auto* header = reinterpret_cast<const unsigned char*>(bytes_.data() + start);
  const unsigned width = header[0];
  const unsigned char* ends = header + 1 + columns_;
  const std::uint32_t cells = start + 1 + static_cast<std::uint32_t>(columns_ * (1 + width));
  // A failed try may already have overwritten some changed cells. That does no harm: their sizes,
  // and so the ends, are the same, and the loop below takes those columns from `values` again.
  if (OverwriteCells(start, values, changed)) return;
  std::uint32_t begin = 0;
  for (std::size_t c = 0; c < columns_; ++c) {
    const std::uint32_t end = EndAt(ends, c, width);
    if (changed.Has(c)) {
      PutValue(values[c]);
    } else {
      Pending& p = Next(static_cast<CellTag>(header[1 + c]));
      // `data` stays null from Next, which marks the cell as kept.
      p.size = end - begin, p.kept = cells + begin;
    }
    begin = end;
  }
  // After the loop `begin` is the old total of cell bytes. Once a row shrinks in place, its
  // shorter total is the limit for the next change.
  if (FitsInPlace(cells, begin, width)) WritePending(start, width);
  else starts_[row] = PackPending();
}

// Most saved rows change cells for values of the same size: those cells are
// written over where they are, and nothing else of the row moves. Text, the
// value most often changed, is written from the value itself.
[[gnu::hot]] bool RowBlock::OverwriteCells(std::uint32_t start, const Value* values, const ColumnMask& changed) {
  char* row = bytes_.data() + start;
  const unsigned width = static_cast<unsigned char>(row[0]);
  const auto* ends = reinterpret_cast<const unsigned char*>(row + 1 + columns_);
  char* cells = row + 1 + columns_ * (1 + width);
  bool sameSizes = true;
  changed.ForEach([&](std::size_t c) {
    if (!sameSizes) return;
    const std::uint32_t begin = c == 0 ? 0 : EndAt(ends, c - 1, width);
    const std::size_t size = EndAt(ends, c, width) - begin;
    CellTag tag = CellTag::Text;
    std::string_view bytes;
    if (const std::string* text = values[c].TextIf()) {
      bytes = *text;
    } else {
      // Entry 0 serves as scratch space for each value that is not text, whatever its column.
      cellsPut_ = 0;
      PutValue(values[c]);
      tag = pending_[0].tag, bytes = std::string_view(pending_[0].data, pending_[0].size);
    }
    // Only sizes must agree, not kinds: Null can become True, both without bytes, and a four-byte
    // integer can become a date at midnight.
    sameSizes = bytes.size() == size;
    if (!sameSizes) return;
    row[1 + c] = static_cast<char>(tag);
    if (size) std::memmove(cells + begin, bytes.data(), size);
  });
  cellsPut_ = 0;
  return sameSizes;
}

// A row fits where it is when it is no longer, its offsets keep their width
// and no cell kept moves towards the row's end, where it would overwrite a cell not yet moved.
bool RowBlock::FitsInPlace(std::uint32_t cells, std::uint32_t oldTotal, unsigned width) const noexcept {
  std::uint32_t end = 0;
  std::size_t total = 0;
  for (const Pending& p : pending_) total += p.size;
  // A row shrinking from 300 to 200 bytes is packed anew, since its offsets would go from two
  // bytes to one and shift the cells.
  if (total > oldTotal || OffsetWidth(total) != width) return false;
  for (const Pending& p : pending_) {
    // With "abc", "m", "xyz" changed to "abcd", "m", "x" the total falls from 7 to 6, yet "m"
    // would move from 3 to 4, so the row does not fit.
    if (!p.data && p.size && cells + end > p.kept) return false;
    end += p.size;
  }
  return true;
}

// Offsets inside a row count from the row itself, so its bytes are copied unchanged and only the
// starts shift: with 1000 bytes held, a start of 40 becomes 1040.
void RowBlock::Append(const RowBlock& more) {
  if (bytes_.size() + more.bytes_.size() > std::numeric_limits<std::uint32_t>::max())
    throw RuntimeError(ErrorNumber::ProviderFailure, "The rows of the query are too large to be held in memory.");
  const auto shift = static_cast<std::uint32_t>(bytes_.size());
  bytes_.insert(bytes_.end(), more.bytes_.begin(), more.bytes_.end());
  for (const std::uint32_t start : more.starts_) starts_.push_back(start + shift);
}

// The rows' bytes stay where they are; only the order of their starts changes.
void RowBlock::ReverseRows() { std::reverse(starts_.begin(), starts_.end()); }

void RowBlock::Trim() {
  // Slack of up to 1/32 is left alone, as shrinking may copy the whole arena. SnapshotReader
  // reserves that same margin, so a good estimate avoids the copy. Bytes left behind by replaced
  // rows are not reclaimed.
  if (bytes_.capacity() - bytes_.size() > bytes_.size() / 32) bytes_.shrink_to_fit();
}

// --- RowStore ---

std::size_t RowStore::Bytes() const noexcept {
  std::size_t total = 0;
  for (const RowBlock& b : blocks_) total += b.Bytes();
  return total;
}

// Blocks skipped over are created empty until theirs arrive. Of a block in two parts the first
// rows must come first, since rows are numbered by arrival.
void RowStore::Place(std::size_t index, RowBlock block) {
  while (blocks_.size() <= index) blocks_.emplace_back(columns_);
  // Rows changed since the first part came (a row read again) keep their change.
  if (blocks_[index].Rows() + block.Rows() > RowBlock::kRows)
    throw std::logic_error("rows of block " + std::to_string(index) + " were placed twice");
  if (blocks_[index].Rows() > 0) blocks_[index].Append(block);
  else blocks_[index] = std::move(block);
}

std::int64_t RowStore::RowsFromStart() const noexcept {
  std::int64_t rows = 0;
  for (const RowBlock& b : blocks_) {
    rows += static_cast<std::int64_t>(b.Rows());
    // A partly filled block still counts its own rows, but blocks after it do not count, even if
    // held.
    if (!b.Full()) break;
  }
  return rows;
}

std::int64_t RowStore::RowsUpToLastBlock() const noexcept {
  if (blocks_.empty()) return 0;
  // Blocks before the last are taken as full without a look, which is why Put needs them all held.
  return static_cast<std::int64_t>((blocks_.size() - 1) * RowBlock::kRows + blocks_.back().Rows());
}

std::vector<Value> RowStore::RowValues(std::int64_t row) const {
  std::vector<Value> values;
  values.reserve(columns_);
  for (std::size_t c = 0; c < columns_; ++c) values.push_back(ValueAt(row, c));
  return values;
}

// The reference is good only until blocks_ grows again, so Put asks anew for each row.
RowBlock& RowStore::BlockForNewRow() {
  if (blocks_.empty() || blocks_.back().Full()) blocks_.emplace_back(columns_);
  return blocks_.back();
}

// With 5 rows held, putting row 7 adds rows 5 and 6 as Empty and then row 7, while putting row 3
// replaces it.
void RowStore::Put(std::int64_t row, const Value* values) {
  while (RowsUpToLastBlock() < row) {
    RowBlock& block = BlockForNewRow();
    for (std::size_t c = 0; c < columns_; ++c) block.PutEmpty();
    block.EndRow();
  }
  if (row == RowsUpToLastBlock()) {
    RowBlock& block = BlockForNewRow();
    for (std::size_t c = 0; c < columns_; ++c) block.PutValue(values[c]);
    block.EndRow();
    return;
  }
  blocks_[static_cast<std::size_t>(row) / RowBlock::kRows].ReplaceRow(static_cast<std::size_t>(row) % RowBlock::kRows,
                                                                     values);
}

}  // namespace data
