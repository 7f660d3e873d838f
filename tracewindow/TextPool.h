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
  // Inline: asked three times for every event the log takes.
  Id Acquire(std::string_view text, Id& hint) {
    if (text.empty()) return kEmpty;
    if (hint != kEmpty && hint < entries_.size()) {
      Entry& entry = entries_[hint];
      if (entry.uses > 0 && SameText(entry.text, text)) {
        ++entry.uses;
        return hint;
      }
    }
    hint = Acquire(text);
    return hint;
  }
  // One more use of a text still held; false when `id` holds none.
  bool AcquireAgain(Id id) noexcept {
    if (id == kEmpty || id >= entries_.size() || entries_[id].uses == 0) return false;
    ++entries_[id].uses;
    return true;
  }
  // The same, only while `id` still holds the text it held in `generation`:
  // an id let go of is given to other texts after.
  bool AcquireAgain(Id id, std::uint32_t generation) noexcept {
    if (id == kEmpty || id >= entries_.size()) return false;
    Entry& entry = entries_[id];
    if (entry.generation != generation || entry.uses == 0) return false;
    ++entry.uses;
    return true;
  }
  std::uint32_t Generation(Id id) const noexcept { return entries_[id].generation; }
  void Release(Id id) noexcept {
    if (id != kEmpty && --entries_[id].uses == 0) Forget(id);
  }
  const std::string& Text(Id id) const { return entries_[id].text; }
  std::size_t LiveTexts() const noexcept { return index_.size(); }

 private:
  void Forget(Id id) noexcept;
  // Compared here, letter by letter: the texts a log repeats are short, and
  // the library's compare, run once between two statements, is seldom still
  // among the instructions at hand.
  static bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

  struct Entry {
    std::string text;
    std::uint32_t uses = 0;
    std::uint32_t generation = 0;  // how many texts this id held before
  };
  // A deque keeps each entry where it is as the pool grows, so the index's
  // views of the texts stay valid.
  std::deque<Entry> entries_;
  std::unordered_map<std::string_view, Id> index_;
  std::vector<Id> free_;
};

}  // namespace tracewindow
