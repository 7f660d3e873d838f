#include <algorithm>

#include "data/changes/BatchSender.h"
#include "data/engine/Database.h"

// The batch sender's groups: a long run of changed rows that change the
// same columns goes as one statement for many rows.

namespace data {

// A group's rows are told apart by the keys its statement gives back, so
// the key must be one column that compares exactly, and a table whose rules
// could leave part of a refused group behind is sent row by row.
bool BatchSender::MaySendInGroups() const {
  return database_.HasFeature(engine::Feature::GroupedUpdate) && !needSavepoints_ && shape_.keyColumns.size() == 1 &&
         shape_.columns[static_cast<std::size_t>(shape_.keyColumns.front())].comparesExactly;
}

// A row that changes its key is sent alone: the key its group would give
// back is the new one, which tells nothing of the row as it was read.
bool BatchSender::Groupable(const PendingChange& change) const {
  const auto key = static_cast<std::size_t>(shape_.keyColumns.front());
  return change.kind == PendingChange::Kind::Update && change.changed && change.changed->Any() &&
         !change.changed->Has(key) && change.read[key].kind() == Value::Kind::Integer;
}

// As many as the engine says a group of such rows takes.
std::size_t BatchSender::GroupRows(const ColumnMask& changed) const { return database_.RowsPerGroup(changed.Count()); }

std::int64_t BatchSender::KeyOf(const PendingChange& change) const {
  return change.read[static_cast<std::size_t>(shape_.keyColumns.front())].AsInteger();
}

// Rows that change other columns than those held end the group: the held
// rows go first, so that every row is sent in its turn.
void BatchSender::Hold(const PendingChange& change, SendReport& report) {
  if (!held_.empty() && !(*held_.front().changed == *change.changed)) SendHeldRowByRow(report);
  if (held_.empty()) groupRows_ = GroupRows(*change.changed);
  if (groupRows_ == 0) return SendRow(change, report);
  held_.push_back(change);
  if (held_.size() == groupRows_) SendHeldAsGroup(report);
}

void BatchSender::SendHeldRowByRow(SendReport& report) {
  for (const PendingChange& change : held_) SendRow(change, report);
  held_.clear();
}

// Two rows of one group with one key would both match the same row.
bool BatchSender::HeldKeysDistinct() const {
  std::vector<std::int64_t> keys;
  keys.reserve(held_.size());
  for (const PendingChange& change : held_) keys.push_back(KeyOf(change));
  if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

void BatchSender::SendHeldAsGroup(SendReport& report) {
  if (!HeldKeysDistinct()) return SendHeldRowByRow(report);
  const ColumnMask& changed = *held_.front().changed;
  const auto key = static_cast<std::size_t>(shape_.keyColumns.front());
  Statement& s = GroupedUpdate(changed, held_.size());
  int index = 1;
  for (const PendingChange& change : held_) {
    Bind(s, index, change.read[key], key);
    changed.ForEach([&](std::size_t c) { Bind(s, index, change.now[c], c); });
    changed.ForEach([&](std::size_t c) { Bind(s, index, change.read[c], c); });
  }
  s.NoteRowsCarried(static_cast<std::int64_t>(held_.size()));
  returned_.clear();
  try {
    while (s.StepJudgedByCaller()) {
      // Only a whole number matches the integer key that was read; one stored as 5.0 matches 5.
      const engine::Cell& cell = s.Engine().Column(0);
      if (cell.type == engine::Cell::Type::Integer) returned_.push_back(cell.integer);
      if (cell.type == engine::Cell::Type::Double) returned_.push_back(static_cast<std::int64_t>(cell.real));
    }
  } catch (const engine::Failure& failure) {
    s.Reset();
    GroupRefused(failure);
    return SendHeldRowByRow(report);
  }
  TakeGroupOutcome(report);
  held_.clear();
}

// The engine undid the refused statement alone; its rows go again one by
// one, and only the one at fault is refused. A failure that is not a row's
// fails the whole send.
void BatchSender::GroupRefused(const engine::Failure& failure) {
  if (!engine::IsOneRowsRefusal(failure.kind)) ThrowSendFailed(failure);
  if (!database_.InTransaction()) ThrowTransactionEnded();
}

// Each key given back is one row changed, so a group that gives back as many
// keys as it has rows saved them all; a row whose key is missing is in
// conflict, told in the order the rows were sent.
void BatchSender::TakeGroupOutcome(SendReport& report) {
  if (returned_.size() == held_.size()) return;
  std::sort(returned_.begin(), returned_.end());
  for (const PendingChange& change : held_)
    if (!std::binary_search(returned_.begin(), returned_.end(), KeyOf(change)))
      Conflicted(change, report, ReadByKeyRead(change));
}

}  // namespace data
