#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "data/values/Value.h"

namespace data::trace {

// The values an event tells of, read like a vector. A statement's run lends
// its event the values it binds, each where it lies (the recordset's own
// values, or the run's copy of one it was given for the moment), without
// copying them, for as long as the sink hands the event out; every copy of
// the event owns its own copies, so a listener that keeps an event keeps its
// values with it.
class EventValues {
 public:
  // Reads the values by their place, lent or owned alike.
  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Value;
    using difference_type = std::ptrdiff_t;
    using pointer = const Value*;
    using reference = const Value&;

    Iterator() = default;
    Iterator(const EventValues* of, std::size_t at) noexcept : of_(of), at_(static_cast<difference_type>(at)) {}

    const Value& operator*() const noexcept { return (*of_)[static_cast<std::size_t>(at_)]; }
    const Value* operator->() const noexcept { return &**this; }
    const Value& operator[](difference_type n) const noexcept { return *(*this + n); }
    Iterator& operator++() noexcept { return *this += 1; }
    Iterator operator++(int) noexcept { return std::exchange(*this, *this + 1); }
    Iterator& operator--() noexcept { return *this -= 1; }
    Iterator operator--(int) noexcept { return std::exchange(*this, *this - 1); }
    Iterator& operator+=(difference_type n) noexcept {
      at_ += n;
      return *this;
    }
    Iterator& operator-=(difference_type n) noexcept { return *this += -n; }
    friend Iterator operator+(Iterator i, difference_type n) noexcept { return i += n; }
    friend Iterator operator+(difference_type n, Iterator i) noexcept { return i += n; }
    friend Iterator operator-(Iterator i, difference_type n) noexcept { return i -= n; }
    friend difference_type operator-(const Iterator& a, const Iterator& b) noexcept { return a.at_ - b.at_; }
    friend bool operator==(const Iterator& a, const Iterator& b) noexcept { return a.at_ == b.at_; }
    friend auto operator<=>(const Iterator& a, const Iterator& b) noexcept { return a.at_ <=> b.at_; }

   private:
    const EventValues* of_ = nullptr;
    difference_type at_ = 0;
  };

  using value_type = Value;
  using size_type = std::size_t;
  using iterator = Iterator;
  using const_iterator = Iterator;

  EventValues() = default;
  explicit EventValues(std::vector<Value> values) noexcept : owned_(std::move(values)) {}
  EventValues(std::initializer_list<Value> values) : owned_(values) {}
  EventValues(const EventValues& other) : owned_(other.begin(), other.end()) {}
  // Moved while lent, the values are copied: what was lent lives no longer
  // than the telling. Nothing the layer tells is moved so; owned values move.
  EventValues(EventValues&& other) noexcept
      : owned_(other.lent_ ? std::vector<Value>(other.begin(), other.end()) : std::move(other.owned_)) {
    other.Own({});
  }
  EventValues& operator=(const EventValues& other) {
    if (this != &other) Own(std::vector<Value>(other.begin(), other.end()));
    return *this;
  }
  EventValues& operator=(EventValues&& other) noexcept {
    if (this != &other) {
      Own(other.lent_ ? std::vector<Value>(other.begin(), other.end()) : std::move(other.owned_));
      other.Own({});
    }
    return *this;
  }
  EventValues& operator=(std::vector<Value> values) noexcept {
    Own(std::move(values));
    return *this;
  }
  EventValues& operator=(std::initializer_list<Value> values) {
    Own(std::vector<Value>(values));
    return *this;
  }

  // `count` values, the i-th at `values[i]`; the array and every value it
  // points at must stay as they are while this lends them out.
  void Lend(const Value* const* values, std::size_t count) noexcept {
    owned_.clear();
    lent_ = count > 0 ? values : nullptr;
    lentCount_ = count;
  }

  std::size_t size() const noexcept { return lent_ ? lentCount_ : owned_.size(); }
  bool empty() const noexcept { return size() == 0; }
  const Value& operator[](std::size_t i) const noexcept { return lent_ ? *lent_[i] : owned_[i]; }
  Iterator begin() const noexcept { return {this, 0}; }
  Iterator end() const noexcept { return {this, size()}; }
  const Value& front() const noexcept { return (*this)[0]; }
  const Value& back() const noexcept { return (*this)[size() - 1]; }
  std::vector<Value> ToVector() const { return {begin(), end()}; }

  friend bool operator==(const EventValues& a, const EventValues& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const EventValues& a, const std::vector<Value>& b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void Own(std::vector<Value> values) noexcept {
    owned_ = std::move(values);
    lent_ = nullptr;
    lentCount_ = 0;
  }

  const Value* const* lent_ = nullptr;
  std::size_t lentCount_ = 0;
  std::vector<Value> owned_;
};

}  // namespace data::trace
