#include "data/changes/ChangeSet.h"

#include <algorithm>
#include <memory>
#include <string>

#include "data/values/BlockRows.h"
#include "data/values/Constants.h"
#include "data/values/Prefetch.h"

namespace data {

// Chunks grow from a few slots to a thousand, or to a mebibyte for a wide
// table's rows, so that a change set of a few rows stays small and the last
// chunk leaves little unused.
Value* ChangeSet::ValuePool::Take() {
  Value* slot = nullptr;
  if (!given_.empty()) {
    slot = given_.back();
    given_.pop_back();
  } else {
    if (usedInLast_ == slotsInLast_) {
      const std::size_t most = std::max<std::size_t>(
          8, std::min<std::size_t>(kRowsPerBlock, (std::size_t{1} << 20) / (valuesPerSlot_ * sizeof(Value) + 1)));
      slotsInLast_ = chunks_.empty() ? 8 : std::min(2 * slotsInLast_, most);
      chunks_.emplace_back(static_cast<std::byte*>(
          ::operator new[](slotsInLast_ * valuesPerSlot_ * sizeof(Value), std::align_val_t{alignof(Value)})));
      usedInLast_ = 0;
    }
    slot = reinterpret_cast<Value*>(chunks_.back().get()) + valuesPerSlot_ * usedInLast_++;
  }
  for (std::size_t i = 0; i < valuesPerSlot_; ++i) new (slot + i) Value();
  return slot;
}

void ChangeSet::ValuePool::Give(Value* slot) noexcept {
  std::destroy_n(slot, valuesPerSlot_);
  given_.push_back(slot);
}

void ChangeSet::ValuePool::Release() noexcept {
  chunks_.clear();
  given_.clear();
  slotsInLast_ = usedInLast_ = 0;
}

// A value that owns no memory (Value::OwnsMemory) has nothing to end, so it
// is left as it is when its slot goes; the entry notes every other one.
void ChangeSet::Store(Entry& entry, std::size_t at, Value value) {
  entry.values[at] = std::move(value);
  if (entry.values[at].OwnsMemory()) entry.owning.Set(at), anyOwning_ = true;
}

// With no value that owns memory (short texts, numbers), no entry is looked at.
void ChangeSet::EndValues() noexcept {
  if (!anyOwning_) return;
  for (Entry& entry : entries_)
    if (entry.values) entry.owning.ForEach([&](std::size_t at) { std::destroy_at(entry.values + at); });
}

ChangeSet::~ChangeSet() { EndValues(); }

ChangeSet::Entry* ChangeSet::Find(std::int64_t row) noexcept {
  if (row < 0 || static_cast<std::uint64_t>(row) >= slots_.size()) return nullptr;
  const std::uint32_t slot = slots_[static_cast<std::size_t>(row)];
  return slot == kNoEntry ? nullptr : &entries_[slot];
}

const ChangeSet::Entry* ChangeSet::Find(std::int64_t row) const noexcept {
  return const_cast<ChangeSet*>(this)->Find(row);
}

ChangeSet::Entry& ChangeSet::Append(Entry entry) {
  const auto at = static_cast<std::size_t>(entry.row);
  if (at >= slots_.size()) slots_.resize(at + 1, kNoEntry);
  if (!entries_.empty() && entry.row < entries_.back().row) inRowOrder_ = false;
  ++inState_[static_cast<std::size_t>(entry.state)];
  slots_[at] = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(std::move(entry));
  return entries_.back();
}

[[gnu::hot]] void ChangeSet::SetState(Entry& entry, State state) noexcept {
  --inState_[static_cast<std::size_t>(entry.state)];
  ++inState_[static_cast<std::size_t>(state)];
  entry.state = state;
}

void ChangeSet::Reset(Entry& entry, State state) {
  if (entry.values) pool_.Give(entry.values);
  SetState(entry, state);
  entry = Entry{entry.row, state};
}

// The entry stays, so that no other entry moves. A send leaves its values
// to go with every other vacant entry's at its end.
[[gnu::hot]] void ChangeSet::Vacate(Entry& entry, bool releaseValues) {
  if (entry.state == State::Unmodified) return;
  if (releaseValues) return Reset(entry, State::Unmodified);
  SetState(entry, State::Unmodified);
  entry.mark = Mark::None;
}

// The values of every vacant entry are ended where they own memory, and
// those of every other entry move to slots of a new pool; the old pool's
// chunks then go at once.
void ChangeSet::MoveKeptValuesToFreshPool() {
  ValuePool fresh(2 * columns_);
  for (Entry& entry : entries_) {
    Value* const old = entry.values;
    if (!old) continue;
    entry.values = nullptr;
    if (!Vacant(entry)) {
      entry.values = fresh.Take();
      std::move(old, old + 2 * columns_, entry.values);
    }
    entry.owning.ForEach([&](std::size_t at) { std::destroy_at(old + at); });
  }
  pool_ = std::move(fresh);
}

void ChangeSet::DropVacant() {
  const std::size_t unmodified = InState(State::Unmodified);
  if (unmodified == 0) return;
  if (unmodified == entries_.size() && !marksAlone_) {
    EndValues();
    anyOwning_ = false;
    pool_.Release();
    entries_ = {};
    slots_ = {};
    inRowOrder_ = true;
    inState_ = {};
    return;
  }
  // When few entries stay, as after a send that saved most rows, their
  // values move to a pool of their own and the old one goes at once,
  // instead of every vacant slot being given back one by one.
  if (entries_.size() - unmodified < unmodified) MoveKeptValuesToFreshPool();
  std::size_t kept = 0;
  inRowOrder_ = true;
  marksAlone_ = false;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& entry = entries_[i];
    if (Vacant(entry)) {
      if (entry.values) pool_.Give(entry.values);
      slots_[static_cast<std::size_t>(entry.row)] = kNoEntry;
      --inState_[static_cast<std::size_t>(State::Unmodified)];
      continue;
    }
    if (entry.state == State::Unmodified) marksAlone_ = true;
    if (kept > 0 && entry.row < entries_[kept - 1].row) inRowOrder_ = false;
    if (kept != i) entries_[kept] = std::move(entry);
    slots_[static_cast<std::size_t>(entries_[kept].row)] = static_cast<std::uint32_t>(kept);
    ++kept;
  }
  entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
}

// --- walking the pending changes ---

ChangeSet::PendingWalk::PendingWalk(const ChangeSet& set, const ReadRows* rows) : set_(set), rows_(rows) {
  if (set.inRowOrder_) return;
  const std::vector<Entry>& entries = set.entries_;
  byRow_.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) byRow_.push_back(static_cast<std::uint32_t>(i));
  std::sort(byRow_.begin(), byRow_.end(), [&](std::uint32_t a, std::uint32_t b) { return entries[a].row < entries[b].row; });
}

// A pass ends early once no entry is left in its state, so a send of
// changed rows alone looks at each entry once. The pass looks at the
// state each entry has now, so a walk that takes in what was sent, changing
// states as it goes, meets the rows in the order they were sent.
[[gnu::hot]] const ChangeSet::Entry* ChangeSet::PendingWalk::NextEntry() {
  static constexpr State kPasses[] = {State::Deleted, State::Modified, State::New};
  const std::vector<Entry>& entries = set_.entries_;
  const std::size_t count = set_.inRowOrder_ ? entries.size() : byRow_.size();
  for (; pass_ < std::size(kPasses); ++pass_, at_ = 0) {
    const State wanted = kPasses[pass_];
    while (set_.InState(wanted) > 0 && at_ < count) {
      const Entry& entry = entries[set_.inRowOrder_ ? at_ : byRow_[at_]];
      ++at_;
      if (entry.state == wanted) return &entry;
    }
  }
  return nullptr;
}

[[gnu::hot]] [[gnu::hot]] bool ChangeSet::PendingWalk::Next(PendingChange& change) {
  const Entry* entry = NextEntry();
  if (!entry) return false;
  const std::int64_t row = entry->row;
  const RowValues now(entry->values);
  switch (entry->state) {
    case State::Deleted: change = {row, PendingChange::Kind::Delete, rows_->Read(row), rows_->Read(row)}; break;
    case State::Modified:
      change = {row, PendingChange::Kind::Update, RowValues(entry->values + set_.columns_), now, &entry->changed};
      break;
    default: change = {row, PendingChange::Kind::Insert, rows_->Read(row), now}; break;
  }
  return true;
}

ChangeSet::State ChangeSet::StateOf(std::int64_t row) const noexcept {
  const Entry* entry = Find(row);
  return entry ? entry->state : State::Unmodified;
}

long ChangeSet::Status(std::int64_t row) const noexcept {
  const Entry* entry = Find(row);
  if (!entry) return adRecUnmodified;
  long result = adRecUnmodified;
  switch (entry->state) {
    case State::New: result = adRecNew; break;
    case State::Modified: result = adRecModified; break;
    case State::Deleted:
    case State::Gone: result = adRecDeleted; break;
    case State::Unmodified: break;
  }
  if (entry->mark == Mark::Conflict) result |= adRecConcurrencyViolation;
  if (entry->mark == Mark::Refused) result |= adRecIntegrityViolation;
  if (entry->mark == Mark::DeletedInDatabase) {
    // A change that waits for a row no longer there cannot be saved either.
    const bool pending = entry->state == State::Modified || entry->state == State::Deleted;
    result |= adRecDBDeleted | (pending ? adRecConcurrencyViolation : 0);
  }
  return result;
}

const Value* ChangeSet::ValuesNow(std::int64_t row) const noexcept {
  const Entry* entry = Find(row);
  return entry && entry->state != State::Unmodified ? entry->values : nullptr;
}

// Takes the place of whatever entry the row had.
void ChangeSet::Add(std::int64_t row) {
  Entry* entry = Find(row);
  if (!entry) entry = &Append(Entry{row});
  Reset(*entry, State::New);
  entry->values = pool_.Take();
  entry->owning = ColumnMask(2 * columns_);
}

bool ChangeSet::SetValue(std::int64_t row, int column, Value value, RowValues read) {
  const auto c = static_cast<std::size_t>(column);
  Entry* entry = Find(row);
  if (entry && entry->state == State::Unmodified) Reset(*entry, State::Unmodified);  // a mark alone: the edit starts afresh
  if (!entry || entry->state == State::Unmodified) {
    if (value == read[c]) return false;
    if (!entry) entry = &Append(Entry{row});
    Reset(*entry, State::Modified);
    entry->values = pool_.Take();
    entry->owning = ColumnMask(2 * columns_);
    for (std::size_t i = 0; i < columns_; ++i) {
      Store(*entry, i, read[i]);
      Store(*entry, columns_ + i, read[i]);
    }
    Store(*entry, c, std::move(value));
    entry->changed = ColumnMask(columns_);
    entry->changed.Set(c);
    return true;
  }
  if (!entry->values) return false;  // a deleted row has no values to set
  Store(*entry, c, std::move(value));
  entry->mark = Mark::None;
  if (entry->state == State::Modified) {
    // Kept column by column, so that a send need not compare the whole row again.
    if (entry->values[c] == read[c]) entry->changed.Clear(c);
    else entry->changed.Set(c);
    if (!entry->changed.Any()) Vacate(*entry, true);
  }
  return true;
}

ChangeSet::State ChangeSet::Cancel(std::int64_t row) {
  Entry* entry = Find(row);
  if (!entry) return State::Unmodified;
  const State before = entry->state;
  switch (before) {
    case State::New: Reset(*entry, State::Gone); break;
    case State::Modified: Vacate(*entry, true); break;
    default: break;
  }
  return before;
}

ChangeSet::State ChangeSet::Delete(std::int64_t row) {
  Entry* entry = Find(row);
  if (!entry) entry = &Append(Entry{row});
  const State before = entry->state;
  Reset(*entry, before == State::New ? State::Gone : State::Deleted);
  return before;
}

std::vector<PendingChange> ChangeSet::Pending(const ReadRows& rows) const {
  std::vector<PendingChange> pending;
  pending.reserve(PendingCount());
  PendingWalk walk = WalkPending(rows);
  for (PendingChange change; walk.Next(change);) pending.push_back(change);
  return pending;
}

std::vector<PendingChange> ChangeSet::PendingOf(std::int64_t row, const ReadRows& rows) const {
  std::vector<PendingChange> change;
  const Entry* entry = Find(row);
  if (!entry) return change;
  const RowValues now(entry->values);
  switch (entry->state) {
    case State::Deleted: change.push_back({row, PendingChange::Kind::Delete, rows.Read(row), rows.Read(row)}); break;
    case State::Modified:
      change.push_back({row, PendingChange::Kind::Update, RowValues(entry->values + columns_), now, &entry->changed});
      break;
    case State::New: change.push_back({row, PendingChange::Kind::Insert, rows.Read(row), now}); break;
    default: break;
  }
  return change;
}

// A saved row is left vacant, to be dropped with the others at the end.
[[gnu::hot]] void ChangeSet::TakeOne(Entry& entry, PendingChange::Kind kind, std::vector<UnsavedRow>::iterator& unsaved,
                        const std::vector<UnsavedRow>::iterator& unsavedEnd,
                        std::vector<InsertedRow>::iterator& inserted, ReadRows& rows) {
  if (unsaved != unsavedEnd && unsaved->row == entry.row) {
    if (unsaved->outcome != RowOutcome::NotSaved)
      entry.mark = unsaved->outcome == RowOutcome::Conflict ? Mark::Conflict : Mark::Refused;
    ++unsaved;
    return;
  }
  switch (kind) {
    case PendingChange::Kind::Delete:
      rows.Forget(entry.row);
      Reset(entry, State::Gone);
      break;
    case PendingChange::Kind::Update:
      rows.ReplaceColumns(entry.row, entry.values, entry.changed);
      Vacate(entry, false);
      break;
    case PendingChange::Kind::Insert:
      rows.Replace(entry.row, std::move(inserted->stored));
      ++inserted;
      Vacate(entry, false);
      break;
  }
}

void ChangeSet::TakeSent(const std::vector<PendingChange>& sent, SendReport& report, ReadRows& rows) {
  auto unsaved = report.unsaved.begin();
  auto inserted = report.inserted.begin();
  for (const PendingChange& change : sent) TakeOne(*Find(change.row), change.kind, unsaved, report.unsaved.end(), inserted, rows);
  DropVacant();
}

// The values a saved row's take-in reads; a large send's lie beyond the
// processor's caches by the time it is taken in.
[[gnu::hot]] void ChangeSet::AskForChangedValues(const Entry& entry) const noexcept {
  if (entry.state != State::Modified || !entry.values) return;
  entry.changed.ForEach([&](std::size_t c) { PrefetchValue(entry.values[c]); });
}

// Each row's values are asked for a few rows ahead of its take-in, and its
// entry, which tells where they lie, as many rows before that. The rows are
// taken in by the entries' places when they were touched in row order, the
// usual case; otherwise nothing is asked for ahead.
[[gnu::hot]] void ChangeSet::TakeAllSent(SendReport& report, ReadRows& rows) {
  constexpr std::size_t kRowsAhead = 8;
  auto unsaved = report.unsaved.begin();
  auto inserted = report.inserted.begin();
  const Entry* const entries = entries_.data();
  const std::size_t count = inRowOrder_ ? entries_.size() : 0;
  PendingWalk walk(*this, nullptr);
  while (const Entry* next = walk.NextEntry()) {
    const auto at = static_cast<std::size_t>(next - entries);
    if (at + 2 * kRowsAhead < count) Prefetch(entries + at + 2 * kRowsAhead, sizeof(Entry));
    if (at + kRowsAhead < count) AskForChangedValues(entries[at + kRowsAhead]);
    Entry& entry = const_cast<Entry&>(*next);
    const PendingChange::Kind kind = entry.state == State::Deleted    ? PendingChange::Kind::Delete
                                     : entry.state == State::Modified ? PendingChange::Kind::Update
                                                                      : PendingChange::Kind::Insert;
    TakeOne(entry, kind, unsaved, report.unsaved.end(), inserted, rows);
  }
  DropVacant();
}

}  // namespace data
