/*
 * Keeps one counted copy of each text and reuses the ids of texts that were let go. The index's
 * keys are views into the entries, so each key must be added after its text is stored and erased
 * before that text changes.
 */
#include "tracewindow/TextPool.h"

namespace tracewindow {

// Takes slot 0, so kEmpty is a valid id for Text().
TextPool::TextPool() { entries_.push_back(Entry{std::string(), 1}); }

TextPool::Id TextPool::Acquire(std::string_view text) {
  if (text.empty()) return kEmpty;
  if (const auto found = index_.find(text); found != index_.end()) {
    ++entries_[found->second].uses;
    return found->second;
  }
  Id id;
  if (free_.empty()) {
    id = static_cast<Id>(entries_.size());
    entries_.push_back(Entry{std::string(text), 1});
  } else {
    id = free_.back();
    free_.pop_back();
    entries_[id].text = std::string(text);
    entries_[id].uses = 1;
  }
  index_.emplace(std::string_view(entries_[id].text), id);
  return id;
}

// The last use of a text has gone.
void TextPool::Forget(Id id) noexcept {
  Entry& entry = entries_[id];
  index_.erase(std::string_view(entry.text));
  std::string().swap(entry.text);
  ++entry.generation;
  free_.push_back(id);
}

}  // namespace tracewindow
