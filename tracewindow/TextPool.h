#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tracewindow {

// Texts the log holds many times (the SQL a batch runs for every row, the
// window and call names) are kept once, counted by the events that use them,
// and let go of when the last such event leaves the log. Not thread-safe:
// the log guards it.
class TextPool {
 public:
  using Id = std::uint32_t;
  static constexpr Id kEmpty = 0;  // the empty text, never let go of

  TextPool();
  Id Acquire(std::string_view text);
  // The same, tried first against `hint` (the text this caller asked for
  // last), which a batch repeating its statement hits without hashing it;
  // `hint` is set to the answer.
  Id Acquire(std::string_view text, Id& hint);
  // One more use of a text still held; false when `id` holds none.
  bool AcquireAgain(Id id) noexcept;
  void Release(Id id) noexcept;
  const std::string& Text(Id id) const { return entries_[id].text; }
  std::size_t LiveTexts() const noexcept { return index_.size(); }

 private:
  struct Entry {
    std::string text;
    std::uint32_t uses = 0;
  };
  // A deque keeps each entry where it is as the pool grows, so the index's
  // views of the texts stay valid.
  std::deque<Entry> entries_;
  std::unordered_map<std::string_view, Id> index_;
  std::vector<Id> free_;
};

}  // namespace tracewindow
