#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

#include "data/values/Value.h"

namespace data::trace {

// The values an event tells of, read like a vector. A statement's run lends
// its event the values it keeps for binding, without copying them, for as
// long as the sink hands the event out; every copy of the event owns its
// own copies, so a listener that keeps an event keeps its values with it.
class EventValues {
 public:
  using value_type = Value;
  using size_type = std::size_t;
  using iterator = const Value*;
  using const_iterator = const Value*;

  EventValues() = default;
  explicit EventValues(std::vector<Value> values) noexcept : owned_(std::move(values)) {}
  EventValues(std::initializer_list<Value> values) : owned_(values) {}
  EventValues(const EventValues& other) : owned_(other.begin(), other.end()) {}
  EventValues(EventValues&& other) noexcept = default;
  EventValues& operator=(const EventValues& other) {
    if (this != &other) Own(std::vector<Value>(other.begin(), other.end()));
    return *this;
  }
  EventValues& operator=(EventValues&& other) noexcept = default;
  EventValues& operator=(std::vector<Value> values) noexcept {
    Own(std::move(values));
    return *this;
  }
  EventValues& operator=(std::initializer_list<Value> values) {
    Own(std::vector<Value>(values));
    return *this;
  }

  // `count` values at `values`, which must stay as they are while this
  // lends them out.
  void Lend(const Value* values, std::size_t count) noexcept {
    owned_.clear();
    lent_ = count > 0 ? values : nullptr;
    lentCount_ = count;
  }

  const Value* data() const noexcept { return lent_ ? lent_ : owned_.data(); }
  std::size_t size() const noexcept { return lent_ ? lentCount_ : owned_.size(); }
  bool empty() const noexcept { return size() == 0; }
  const Value* begin() const noexcept { return data(); }
  const Value* end() const noexcept { return data() + size(); }
  const Value& operator[](std::size_t i) const noexcept { return data()[i]; }
  const Value& front() const noexcept { return data()[0]; }
  const Value& back() const noexcept { return data()[size() - 1]; }
  operator std::span<const Value>() const noexcept { return {data(), size()}; }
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

  const Value* lent_ = nullptr;
  std::size_t lentCount_ = 0;
  std::vector<Value> owned_;
};

}  // namespace data::trace
