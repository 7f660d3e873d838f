#include "data/engine/sqlite/SqliteGroupedUpdate.h"

#include <algorithm>
#include <utility>

#include "data/engine/sqlite/SqliteDatabase.h"

namespace data::engine::sqlite {

// A group's rows are told apart by the keys its statement gives back, so
// the key must be one column that compares exactly, and a table whose rules
// could leave part of a refused group behind is sent row by row.
bool GroupedUpdate::MayGroup(const SqliteDatabase& database, const TableShape& shape, bool savepointEach) {
  return database.HasGroupedUpdate() && !savepointEach && shape.key.size() == 1 &&
         shape.columns[static_cast<std::size_t>(shape.key.front())].comparesExactly;
}

// A row that changes its key is sent alone: the key its group would give
// back is the new one, which tells nothing of the row as it was read.
[[gnu::hot]] bool GroupedUpdate::Groupable(const SendRow& row) const {
  const auto key = static_cast<std::size_t>(shape_.key.front());
  return row.change == RowChange::Update && row.columns.Any() && !row.columns.Has(key) && row.integerKey;
}

[[gnu::hot]] void GroupedUpdate::Hold(const SendRow& row) {
  if (held_ > 0 && !(slots_.front().columns == row.columns)) SendHeldRowByRow();
  if (held_ == 0) {
    // Rows that change as many columns make groups of as many rows.
    const std::size_t changed = row.columns.Count();
    if (changed != groupRowsOf_) groupRows_ = database_.RowsPerGroup(changed), groupRowsOf_ = changed;
  }
  if (groupRows_ == 0) return single_.Send(row);
  // The slots stay from one group to the next: a row held is copied over one.
  if (held_ == slots_.size()) [[unlikely]] AddSlot(row);
  else slots_[held_] = row;
  if (++held_ == groupRows_) SendHeldAsGroup();
}

void GroupedUpdate::AddSlot(const SendRow& row) { slots_.push_back(row); }

[[gnu::hot]] void GroupedUpdate::SendHeldRowByRow() {
  const std::size_t held = std::exchange(held_, 0);
  for (std::size_t i = 0; i < held; ++i) single_.Send(slots_[i]);
}

// Two rows of one group with one key would both match the same row.
bool GroupedUpdate::HeldKeysDistinct() const {
  std::vector<std::int64_t> keys;
  keys.reserve(held_);
  for (const SendRow& row : Held()) keys.push_back(row.key);
  if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

void GroupedUpdate::SendHeldAsGroup() {
  if (!HeldKeysDistinct()) return SendHeldRowByRow();
  const bool telling = rows_.Telling();
  const auto [s, parameters] = statements_.For(SendStatement::GroupedUpdate, slots_.front().columns, held_);
  int first = 1;
  for (const SendRow& row : Held()) {
    rows_.Bind(s, first, row, parameters, telling);
    first += static_cast<int>(parameters.size());
  }
  returned_.clear();
  try {
    single_.Run(s, static_cast<std::int64_t>(held_), telling, [&]() -> std::int64_t {
      while (s.Step()) {
        // Only a whole number matches the integer key that was read; one stored as 5.0 matches 5.
        const Cell& cell = s.Column(0);
        if (cell.type == Cell::Type::Integer) returned_.push_back(cell.integer);
        if (cell.type == Cell::Type::Double) returned_.push_back(static_cast<std::int64_t>(cell.real));
      }
      return database_.RowsChanged();
    });
  } catch (const Failure& failure) {
    s.Reset();
    // The engine undid the refused statement alone; a failure that is not a row's fails the whole send.
    if (!IsOneRowsRefusal(failure.kind)) throw SendStopped{SendStopped::Why::Refused, failure};
    if (!database_.InTransaction()) throw SendStopped{SendStopped::Why::TransactionEnded, database_.LastFailure()};
    return SendHeldRowByRow();
  }
  TakeGroupOutcome();
  held_ = 0;
}

// Each key given back is one row changed, so a group that gives back as many
// keys as it has rows saved them all; a row whose key is missing is in
// conflict, told in the order the rows were sent.
void GroupedUpdate::TakeGroupOutcome() {
  const bool all = returned_.size() == held_;
  if (!all) std::sort(returned_.begin(), returned_.end());
  for (const SendRow& row : Held()) {
    if (all || std::binary_search(returned_.begin(), returned_.end(), row.key)) rows_.Saved(row, nullptr);
    else single_.Conflicted(row);
  }
}

}  // namespace data::engine::sqlite
