/*
 * Renews or removes entries once the database's present rows are known, so that waiting changes
 * are compared with those values at the next send.
 */
#include "data/ChangeSet.h"

// What Resync and a send that met another writer do to the change set.
namespace data {

std::vector<std::int64_t> ChangeSet::TouchedRows() const {
  std::vector<std::int64_t> rows;
  rows.reserve(entries_.size());
  for (const auto& [row, entry] : entries_) rows.push_back(row);
  return rows;
}

void ChangeSet::CompareWith(std::int64_t row, const std::vector<Value>& base) {
  const auto it = entries_.find(row);
  if (it == entries_.end()) return;
  Entry& entry = it->second;
  entry.mark = Mark::None;
  if (entry.state == State::Unmodified) {
    entries_.erase(it);
    return;
  }
  if (entry.state != State::Modified) return;
  // Only the second half is renewed: the values now stay as edited.
  for (std::size_t c = 0; c < columns_; ++c) entry.values[columns_ + c] = base[c];
}

void ChangeSet::Drop(std::int64_t row) { entries_.erase(row); }

void ChangeSet::MarkDeletedInDatabase(std::int64_t row, bool leaves) {
  Entry& entry = entries_[row];
  if (leaves) entry = Entry{State::Gone, Mark::None, {}};
  // Set last, since replacing the entry would wipe the mark.
  entry.mark = Mark::DeletedInDatabase;
}

}  // namespace data
