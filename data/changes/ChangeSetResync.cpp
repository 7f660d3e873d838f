#include "data/changes/ChangeSet.h"

#include <algorithm>

// What Resync and a send that met another writer do to the change set.
namespace data {

std::vector<std::int64_t> ChangeSet::TouchedRows() const {
  std::vector<std::int64_t> rows;
  rows.reserve(entries_.size());
  for (const Entry& entry : entries_)
    if (!Vacant(entry)) rows.push_back(entry.row);
  if (!inRowOrder_) std::sort(rows.begin(), rows.end());
  return rows;
}

void ChangeSet::CompareWith(std::int64_t row, const std::vector<Value>& base) {
  Entry* entry = Find(row);
  if (!entry) return;
  entry->mark = Mark::None;  // a row marked alone is vacant now, as read again
  if (entry->state != State::Modified) return;
  for (std::size_t c = 0; c < columns_; ++c) Store(*entry, columns_ + c, base[c]);
}

void ChangeSet::Drop(std::int64_t row) {
  if (Entry* entry = Find(row)) Reset(*entry, State::Unmodified);
}

void ChangeSet::MarkDeletedInDatabase(std::int64_t row, bool leaves) {
  Entry* entry = Find(row);
  if (!entry) entry = &Append(Entry{row});
  if (leaves) Reset(*entry, State::Gone);
  entry->mark = Mark::DeletedInDatabase;
  if (entry->state == State::Unmodified) marksAlone_ = true;
}

}  // namespace data
