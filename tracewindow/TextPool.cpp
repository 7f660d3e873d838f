#include "tracewindow/TextPool.h"

namespace tracewindow {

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
    entries_[id] = Entry{std::string(text), 1};
  }
  index_.emplace(std::string_view(entries_[id].text), id);
  return id;
}

TextPool::Id TextPool::Acquire(std::string_view text, Id& hint) {
  if (hint != kEmpty && hint < entries_.size() && entries_[hint].uses > 0 && entries_[hint].text == text) {
    ++entries_[hint].uses;
    return hint;
  }
  hint = Acquire(text);
  return hint;
}

bool TextPool::AcquireAgain(Id id) noexcept {
  if (id == kEmpty || id >= entries_.size() || entries_[id].uses == 0) return false;
  ++entries_[id].uses;
  return true;
}

void TextPool::Release(Id id) noexcept {
  if (id == kEmpty) return;
  Entry& entry = entries_[id];
  if (--entry.uses > 0) return;
  index_.erase(std::string_view(entry.text));
  std::string().swap(entry.text);
  free_.push_back(id);
}

}  // namespace tracewindow
