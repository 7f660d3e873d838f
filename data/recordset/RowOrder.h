#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace data {

// The rows a client recordset shows, by number, in the order shown. Until a
// row leaves, the order is the rows' own numbering and nothing is held per
// row; the first row to leave spells the order out.
class RowOrder {
 public:
  explicit RowOrder(std::int64_t rows = 0) : size_(rows) {}

  // Exactly these rows, given in ascending order, of `rowsNumbered` rows in all.
  static RowOrder Listing(const std::vector<std::int64_t>& rows, std::int64_t rowsNumbered) {
    RowOrder order;
    order.spelled_ = true;
    order.size_ = static_cast<std::int64_t>(rows.size());
    order.rows_ = rows;
    order.positions_.assign(static_cast<std::size_t>(rowsNumbered), -1);
    for (std::size_t i = 0; i < rows.size(); ++i) order.positions_[static_cast<std::size_t>(rows[i])] = static_cast<std::int64_t>(i);
    return order;
  }

  std::int64_t Size() const noexcept { return size_; }
  std::int64_t RowAt(std::int64_t position) const noexcept {
    return spelled_ ? rows_[static_cast<std::size_t>(position)] : position;
  }
  // -1 for a row not shown.
  std::int64_t PositionOf(std::int64_t row) const noexcept {
    if (!spelled_) return row >= 0 && row < size_ ? row : -1;
    return row >= 0 && static_cast<std::size_t>(row) < positions_.size() ? positions_[static_cast<std::size_t>(row)] : -1;
  }

  // Shows `row`, numbered after every row before it, at the end.
  void Append(std::int64_t row) {
    if (!spelled_ && row == size_) {
      ++size_;
      return;
    }
    SpellOut();
    if (positions_.size() <= static_cast<std::size_t>(row)) positions_.resize(static_cast<std::size_t>(row) + 1, -1);
    positions_[static_cast<std::size_t>(row)] = size_++;
    rows_.push_back(row);
  }

  // Shows `row` again in its place among the others (rows are shown in
  // ascending order); returns its position.
  std::int64_t Insert(std::int64_t row) {
    SpellOut();
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row);
    const auto position = static_cast<std::size_t>(at - rows_.begin());
    rows_.insert(at, row);
    if (positions_.size() <= static_cast<std::size_t>(row)) positions_.resize(static_cast<std::size_t>(row) + 1, -1);
    for (std::size_t i = position; i < rows_.size(); ++i)
      positions_[static_cast<std::size_t>(rows_[i])] = static_cast<std::int64_t>(i);
    ++size_;
    return static_cast<std::int64_t>(position);
  }

  void Remove(std::int64_t position) {
    SpellOut();
    const std::int64_t row = rows_[static_cast<std::size_t>(position)];
    rows_.erase(rows_.begin() + position);
    for (std::size_t i = static_cast<std::size_t>(position); i < rows_.size(); ++i)
      positions_[static_cast<std::size_t>(rows_[i])] = static_cast<std::int64_t>(i);
    positions_[static_cast<std::size_t>(row)] = -1;
    --size_;
  }

 private:
  void SpellOut() {
    if (spelled_) return;
    rows_.resize(static_cast<std::size_t>(size_));
    positions_.resize(static_cast<std::size_t>(size_));
    for (std::int64_t i = 0; i < size_; ++i) rows_[static_cast<std::size_t>(i)] = positions_[static_cast<std::size_t>(i)] = i;
    spelled_ = true;
  }

  std::int64_t size_;
  bool spelled_ = false;
  std::vector<std::int64_t> rows_;       // spelled out: the row at each position
  std::vector<std::int64_t> positions_;  // spelled out: each row's position, or -1
};

}  // namespace data
