#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace data::engine {

// A set of a table's columns by their index: which columns a row changes or
// gives. Tables of up to 64 columns, the usual case, need no allocation.
class ColumnMask {
 public:
  explicit ColumnMask(std::size_t columns = 0)
      : more_(columns > kInline ? (columns - 1) / kInline : 0, 0) {}
  // Copied once a row as a send's rows pass to the engine: a table of up to
  // 64 columns copies one word, and the copying of the words beyond stays
  // out of the send's way.
  ColumnMask(const ColumnMask& other) : first_(other.first_) {
    if (!other.more_.empty()) [[unlikely]] CopyMore(other);
  }
  ColumnMask& operator=(const ColumnMask& other) {
    first_ = other.first_;
    if (!more_.empty() || !other.more_.empty()) [[unlikely]] CopyMore(other);
    return *this;
  }
  ColumnMask(ColumnMask&&) noexcept = default;
  ColumnMask& operator=(ColumnMask&&) noexcept = default;

  void Set(std::size_t column) noexcept { Word(column) |= Bit(column); }
  void Clear(std::size_t column) noexcept { Word(column) &= ~Bit(column); }
  bool Has(std::size_t column) const noexcept { return (Word(column) & Bit(column)) != 0; }
  bool Any() const noexcept {
    if (first_) return true;
    for (std::uint64_t w : more_)
      if (w) return true;
    return false;
  }
  // Counted bit by bit: a row changes few columns, and std::popcount is a
  // call into the compiler's library where the processor's own instruction
  // may not be assumed.
  std::size_t Count() const noexcept {
    std::size_t n = BitsIn(first_);
    for (std::uint64_t w : more_) n += BitsIn(w);
    return n;
  }
  bool operator==(const ColumnMask& other) const noexcept {
    if (first_ != other.first_) return false;
    if (more_.empty() && other.more_.empty()) [[likely]] return true;
    return MoreEqual(other);
  }

  // Calls `visit` with each column of the set, in increasing order; a row
  // that changes few columns of a wide table costs only those.
  // The columns set, in ascending order.
  std::vector<std::size_t> List() const {
    std::vector<std::size_t> columns;
    ForEach([&](std::size_t c) { columns.push_back(c); });
    return columns;
  }

  template <class Visit>
  void ForEach(Visit&& visit) const {
    ForEachIn(first_, 0, visit);
    for (std::size_t w = 0; w < more_.size(); ++w) ForEachIn(more_[w], (w + 1) * kInline, visit);
  }

  std::size_t Hash() const noexcept {
    std::size_t h = static_cast<std::size_t>(first_ ^ (first_ >> 32));
    for (std::uint64_t w : more_) h = h * 1099511628211u ^ static_cast<std::size_t>(w ^ (w >> 32));
    return h;
  }

 private:
  static constexpr std::size_t kInline = 64;
  template <class Visit>
  static void ForEachIn(std::uint64_t word, std::size_t base, Visit& visit) {
    for (; word; word &= word - 1) visit(base + static_cast<std::size_t>(std::countr_zero(word)));
  }
  [[gnu::noinline, gnu::cold]] void CopyMore(const ColumnMask& other) { more_ = other.more_; }
  [[gnu::noinline, gnu::cold]] bool MoreEqual(const ColumnMask& other) const noexcept { return more_ == other.more_; }
  static std::size_t BitsIn(std::uint64_t word) noexcept {
    std::size_t n = 0;
    for (; word; word &= word - 1) ++n;
    return n;
  }
  static std::uint64_t Bit(std::size_t column) noexcept { return std::uint64_t{1} << (column % kInline); }
  std::uint64_t& Word(std::size_t column) noexcept { return column < kInline ? first_ : more_[column / kInline - 1]; }
  const std::uint64_t& Word(std::size_t column) const noexcept {
    return column < kInline ? first_ : more_[column / kInline - 1];
  }

  std::uint64_t first_ = 0;
  std::vector<std::uint64_t> more_;
};

}  // namespace data::engine
