/*
 * Keeps the changes made to a client recordset's rows, one entry per touched row, apart from the
 * rows as read. SetValue, Add, Delete and Cancel move an entry between its states. Pending turns
 * the entries into a list to send, and TakeSent folds the report of that send back, writing saved
 * rows into the read rows and marking the others. The list points into the entries and the read
 * rows, so neither may change until the sender is done with it.
 */
#include "data/ChangeSet.h"

#include "data/Constants.h"

namespace data {

ChangeSet::State ChangeSet::StateOf(std::int64_t row) const noexcept {
  if (entries_.empty()) return State::Unmodified;
  const auto it = entries_.find(row);
  return it == entries_.end() ? State::Unmodified : it->second.state;
}

long ChangeSet::Status(std::int64_t row) const noexcept {
  const auto it = entries_.find(row);
  if (it == entries_.end()) return adRecUnmodified;
  long result = adRecUnmodified;
  switch (it->second.state) {
    case State::New: result = adRecNew; break;
    case State::Modified: result = adRecModified; break;
    case State::Deleted:
    case State::Gone: result = adRecDeleted; break;
    case State::Unmodified: break;
  }
  // The mark adds a flag to the state's value: a Modified row in conflict reports adRecModified |
  // adRecConcurrencyViolation, so its change still shows as waiting.
  if (it->second.mark == Mark::Conflict) result |= adRecConcurrencyViolation;
  if (it->second.mark == Mark::Refused) result |= adRecIntegrityViolation;
  if (it->second.mark == Mark::DeletedInDatabase) {
    // A change that waits for a row no longer there cannot be saved either.
    const bool pending = it->second.state == State::Modified || it->second.state == State::Deleted;
    result |= adRecDBDeleted | (pending ? adRecConcurrencyViolation : 0);
  }
  return result;
}

// Null means that the row as read still holds, or that a deleted row has nothing to show. For a
// Modified row the pointer reaches the first half of the entry, the values now.
const Value* ChangeSet::ValuesNow(std::int64_t row) const noexcept {
  if (entries_.empty()) return nullptr;
  const auto it = entries_.find(row);
  return it == entries_.end() || it->second.values.empty() ? nullptr : it->second.values.data();
}

void ChangeSet::Add(std::int64_t row) {
  entries_[row] = Entry{State::New, Mark::None, std::vector<Value>(columns_)};
}

bool ChangeSet::SetValue(std::int64_t row, int column, Value value, RowValues read) {
  const auto c = static_cast<std::size_t>(column);
  auto it = entries_.find(row);
  if (it != entries_.end() && it->second.state == State::Unmodified) {  // a mark alone: the edit starts afresh
    entries_.erase(it);
    it = entries_.end();
  }
  if (it == entries_.end()) {
    if (value == read[c]) return false;
    // Two sets in one vector: with 3 columns, 0 to 2 are the values now and 3 to 5 the values a
    // send compares with the database.
    std::vector<Value> values(2 * columns_);
    for (std::size_t i = 0; i < columns_; ++i) values[i] = values[columns_ + i] = read[i];
    values[c] = std::move(value);
    ColumnMask changed(columns_);
    changed.Set(c);
    entries_.emplace(row, Entry{State::Modified, Mark::None, std::move(values), std::move(changed)});
    return true;
  }
  Entry& entry = it->second;
  if (entry.values.empty()) return false;  // a deleted row has no values to set
  entry.values[c] = std::move(value);
  entry.mark = Mark::None;
  if (entry.state == State::Modified) {
    // Kept column by column, so that a send need not compare the whole row again.
    if (entry.values[c] == read[c]) entry.changed.Clear(c);
    else entry.changed.Set(c);
    // An edit put back to the value read leaves nothing to send, so the entry goes and the row is
    // Unmodified again.
    if (!entry.changed.Any()) entries_.erase(it);
  }
  return true;
}

ChangeSet::State ChangeSet::Cancel(std::int64_t row) {
  const auto it = entries_.find(row);
  if (it == entries_.end()) return State::Unmodified;
  const State before = it->second.state;
  switch (before) {
    // The database never held this row, so it becomes Gone and is not sent. A Deleted row falls to
    // the default and stays pending.
    case State::New: it->second = Entry{State::Gone, Mark::None, {}}; break;
    case State::Modified: entries_.erase(it); break;
    default: break;
  }
  return before;
}

ChangeSet::State ChangeSet::Delete(std::int64_t row) {
  Entry& entry = entries_[row];
  const State before = entry.state;
  entry = Entry{before == State::New ? State::Gone : State::Deleted, Mark::None, {}};
  return before;
}

void ChangeSet::Take(std::int64_t row, const Entry& entry, const ReadRows& rows, std::vector<PendingChange>& deletes,
                     std::vector<PendingChange>& updates, std::vector<PendingChange>& inserts) const {
  const RowValues now(entry.values.empty() ? nullptr : entry.values.data());
  switch (entry.state) {
    case State::Deleted: deletes.push_back({row, PendingChange::Kind::Delete, rows.Read(row), rows.Read(row)}); break;
    case State::Modified:
      // The values to find the row by come from the entry's second half, not from the read rows,
      // because CompareWith may have renewed them.
      updates.push_back({row, PendingChange::Kind::Update, RowValues(entry.values.data() + columns_), now, &entry.changed});
      break;
    case State::New: inserts.push_back({row, PendingChange::Kind::Insert, rows.Read(row), now}); break;
    default: break;
  }
}

// Changed rows are most of a batch: they are gathered where they are sent from.
std::vector<PendingChange> ChangeSet::Pending(const ReadRows& rows) const {
  std::vector<PendingChange> deletes, updates, inserts;
  updates.reserve(entries_.size());
  for (const auto& [row, entry] : entries_) Take(row, entry, rows, deletes, updates, inserts);
  // Deletes go first and inserts last, so a key freed by a delete can be given to another row in
  // the same send. Deleted 7, changed 2 and 5, new 9 are sent as 7, 2, 5, 9.
  if (!deletes.empty()) updates.insert(updates.begin(), deletes.begin(), deletes.end());
  updates.insert(updates.end(), inserts.begin(), inserts.end());
  return updates;
}

std::vector<PendingChange> ChangeSet::PendingOf(std::int64_t row, const ReadRows& rows) const {
  std::vector<PendingChange> change;
  const auto it = entries_.find(row);
  if (it != entries_.end()) Take(row, it->second, rows, change, change, change);
  return change;
}

// The rows sent are in the entries' order (deleted, changed, new rows each
// by row number), so each is looked for first just after the one before.
void ChangeSet::TakeSent(const std::vector<PendingChange>& sent, SendReport& report, ReadRows& rows) {
  // Both lists of the report must follow the order sent: the two iterators advance beside the
  // loop, and a row out of order would be taken for a saved one.
  auto unsaved = report.unsaved.begin();
  auto inserted = report.inserted.begin();
  auto next = entries_.end();
  for (const PendingChange& change : sent) {
    const auto it = next != entries_.end() && next->first == change.row ? next : entries_.find(change.row);
    next = std::next(it);
    if (unsaved != report.unsaved.end() && unsaved->row == change.row) {
      it->second.mark = unsaved->outcome == RowOutcome::Conflict ? Mark::Conflict : Mark::Refused;
      ++unsaved;
      continue;
    }
    switch (change.kind) {
      case PendingChange::Kind::Delete:
        rows.Forget(change.row);
        it->second = Entry{State::Gone, Mark::None, {}};
        break;
      case PendingChange::Kind::Update:
        // The changed columns alone are copied into the row; the others keep the values read.
        rows.ReplaceColumns(change.row, it->second.values.data(), it->second.changed);
        entries_.erase(it);
        break;
      case PendingChange::Kind::Insert:
        rows.Replace(change.row, std::move(inserted->stored));
        ++inserted;
        entries_.erase(it);
        break;
    }
  }
}

}  // namespace data
