#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Value.h"

namespace data {

// The values of many rows of the same width, in blocks of rows, so that a
// row is found in constant time and growing never copies the rows held.
class CellStore {
 public:
  explicit CellStore(std::size_t columns) : columns_(columns) {}

  std::int64_t AppendRow() {
    if (rows_ % kRowsPerBlock == 0) blocks_.push_back(std::make_unique<Value[]>(kRowsPerBlock * columns_));
    return rows_++;
  }
  Value* Row(std::int64_t id) noexcept { return Cell(id); }
  const Value* Row(std::int64_t id) const noexcept { return Cell(id); }
  std::int64_t RowCount() const noexcept { return rows_; }
  std::size_t Columns() const noexcept { return columns_; }

 private:
  static constexpr std::int64_t kRowsPerBlock = 1024;
  Value* Cell(std::int64_t id) const noexcept {
    return blocks_[static_cast<std::size_t>(id / kRowsPerBlock)].get() +
           static_cast<std::size_t>(id % kRowsPerBlock) * columns_;
  }

  std::size_t columns_;
  std::vector<std::unique_ptr<Value[]>> blocks_;
  std::int64_t rows_ = 0;
};

}  // namespace data
