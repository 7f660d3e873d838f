#include <algorithm>
#include <unordered_set>

#include "data/recordset/ClientCursor.h"
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/changes/RowFetcher.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/engine/Database.h"

// The client cursor's view of the database beside its own: each row's values
// as read and as the database holds them, the rows a filter shows, and
// Resync, which reads rows again one by one through their keys.
namespace data {

namespace {

Value NullForEmpty(Value v) { return v.IsEmpty() ? Value::Null() : v; }

ColumnMask EveryColumn(std::size_t columns) {
  ColumnMask all(columns);
  for (std::size_t c = 0; c < columns; ++c) all.Set(c);
  return all;
}

bool FitsFilter(FilterGroupEnum filter, long status) {
  if (filter == adFilterPendingRecords) return (status & (adRecNew | adRecModified | adRecDeleted)) != 0;
  return (status & (adRecConcurrencyViolation | adRecIntegrityViolation | adRecDBDeleted)) != 0;
}

}  // namespace

// --- values as read and in the database ---

Value ClientCursor::OriginalValue(int column) const {
  const std::int64_t row = CurrentRow();
  if (changes_.StateOf(row) == ChangeSet::State::New) return Value::Null();  // not in the database yet
  if (row >= rowsRead_ && !rows_.Holds(row)) return Value::Null();
  HoldRow(row);
  return NullForEmpty(rows_.ValueAt(row, static_cast<std::size_t>(column)));
}

Value ClientCursor::UnderlyingValue(int column) const {
  const std::int64_t row = CurrentRow();
  if (changes_.StateOf(row) == ChangeSet::State::New) return Value::Null();
  const auto it = underlying_.find(row);
  if (it != underlying_.end()) return it->second[static_cast<std::size_t>(column)];
  return OriginalValue(column);
}

// --- the filter ---

void ClientCursor::SetFilter(FilterGroupEnum filter) {
  if (filter != adFilterNone && filter != adFilterPendingRecords && filter != adFilterConflictingRecords)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "Filter takes adFilterNone, adFilterPendingRecords or adFilterConflictingRecords, not " +
                           std::to_string(filter) + ".");
  RowOrder all = unfiltered_ ? std::move(*unfiltered_) : std::move(order_);
  unfiltered_.reset();
  if (filter == adFilterNone) {
    order_ = std::move(all);
  } else {
    // A row deleted but not yet sent is one of the group again, so that a
    // delete that failed can be seen and settled.
    std::vector<std::int64_t> rows;
    for (std::int64_t row : changes_.TouchedRows()) {
      const bool shown = all.PositionOf(row) >= 0 || changes_.StateOf(row) == ChangeSet::State::Deleted;
      if (shown && FitsFilter(filter, changes_.Status(row))) rows.push_back(row);
    }
    order_ = RowOrder::Listing(rows, rowsNumbered_);
    unfiltered_ = std::move(all);
  }
  filter_ = filter;
  GoTo(0);
  Changed();
}

// --- Resync ---

std::vector<std::int64_t> ClientCursor::RowsToResync(AffectEnum affect) const {
  std::vector<std::int64_t> rows;
  switch (affect) {
    case adAffectCurrent: rows.push_back(CurrentRow()); break;
    case adAffectGroup:
      if (filter_ == adFilterNone)
        throw RuntimeError(ErrorNumber::WrongArguments,
                           "Resync with adAffectGroup reads the rows a filter shows: set Filter first.");
      for (std::int64_t p = 0; p < order_.Size(); ++p) rows.push_back(order_.RowAt(p));
      break;
    case adAffectAll: {
      const RowOrder& all = unfiltered_ ? *unfiltered_ : order_;
      rows.reserve(static_cast<std::size_t>(all.Size()));
      for (std::int64_t p = 0; p < all.Size(); ++p) rows.push_back(all.RowAt(p));
      for (std::int64_t row : changes_.TouchedRows())  // deleted, not yet sent: still in the database
        if (changes_.StateOf(row) == ChangeSet::State::Deleted) rows.push_back(row);
      std::sort(rows.begin(), rows.end());
      break;
    }
    default:
      throw RuntimeError(ErrorNumber::WrongArguments,
                         "Resync affects adAffectCurrent, adAffectGroup or adAffectAll, not " + std::to_string(affect) +
                             ".");
  }
  // A new row not yet sent has nothing in the database to read.
  std::erase_if(rows, [&](std::int64_t row) { return changes_.StateOf(row) == ChangeSet::State::New; });
  return rows;
}

// The database's values become what the next send compares with; what the
// learner typed stays, and so do the values as read.
void ClientCursor::ResyncUnderlying(std::int64_t row, std::vector<Value>&& inDatabase) {
  if (changes_.StateOf(row) == ChangeSet::State::Deleted)  // a delete compares every value with those held
    rows_.PutColumns(row, inDatabase.data(), EveryColumn(inDatabase.size()));
  changes_.CompareWith(row, inDatabase);
  if (inDatabase == ValuesRead(row)) underlying_.erase(row);
  else underlying_[row] = std::move(inDatabase);
}

void ClientCursor::ResyncAll(std::int64_t row, std::vector<Value>&& inDatabase) {
  const bool wasDeleted = changes_.StateOf(row) == ChangeSet::State::Deleted;
  rows_.PutColumns(row, inDatabase.data(), EveryColumn(inDatabase.size()));
  changes_.Drop(row);
  underlying_.erase(row);
  if (wasDeleted) ShowAgain(row);
  if (where_ == Where::OnRow && order_.RowAt(position_) == row) editing_ = false;
}

// A deleted row whose delete is dropped comes back in its place.
void ClientCursor::ShowAgain(std::int64_t row) {
  if (unfiltered_) {
    if (unfiltered_->PositionOf(row) < 0) unfiltered_->Insert(row);
    return;
  }
  const std::int64_t position = order_.Insert(row);
  if ((where_ == Where::OnRow || where_ == Where::Deleted) && position <= position_) ++position_;
  if (where_ == Where::Eof) position_ = RecordCount();
}

// As Delete leaves it when the row was current; rows after it move up.
void ClientCursor::LeavesTheRecordset(std::int64_t row) {
  changes_.MarkDeletedInDatabase(row, true);
  underlying_.erase(row);
  const std::int64_t position = order_.PositionOf(row);
  if (position < 0) {
    if (unfiltered_ && unfiltered_->PositionOf(row) >= 0) unfiltered_->Remove(unfiltered_->PositionOf(row));
    return;
  }
  const bool current = where_ == Where::OnRow && position_ == position;
  RemoveFromOrder(static_cast<long>(position));
  if (current) {
    where_ = Where::Deleted, deleted_ = row, editing_ = false;
  } else if ((where_ == Where::OnRow || where_ == Where::Deleted) && position < position_) {
    --position_;
  } else if (where_ == Where::Eof) {
    position_ = RecordCount();
  }
}

void ClientCursor::Resync(AffectEnum affect, ResyncEnum resync, Connection& connection) {
  RequireChangeable();
  if (resync != adResyncUnderlyingValues && resync != adResyncAllValues)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "Resync takes adResyncUnderlyingValues or adResyncAllValues, not " + std::to_string(resync) + ".");
  const std::vector<std::int64_t> rows = RowsToResync(affect);
  if (rows.empty()) return;
  RowFetcher fetcher(connection, *shape_);
  std::vector<std::int64_t> gone;
  for (std::int64_t row : rows) {
    HoldRow(row);
    std::optional<std::vector<Value>> inDatabase = fetcher.Fetch(ValuesRead(row));
    if (!inDatabase) gone.push_back(row);
    else if (resync == adResyncUnderlyingValues) ResyncUnderlying(row, std::move(*inDatabase));
    else ResyncAll(row, std::move(*inDatabase));
  }
  Changed();
  if (gone.empty()) return;
  std::vector<Error> entries;
  std::string names;
  for (std::int64_t row : gone) {
    std::string name = "the row";
    const std::vector<Value> read = ValuesRead(row);
    for (int k : shape_->keyColumns)
      name += " " + shape_->columns[static_cast<std::size_t>(k)].name + " " +
              ToText(read[static_cast<std::size_t>(k)], TextForm::C());
    names += (names.empty() ? "" : "; ") + name;
    entries.push_back(ConflictErrorEntry(connection.Engine().Source(),
                                         "Resync: " + name + " of " + shape_->table +
                                             " was deleted by another user after it was read."));
    if (resync == adResyncAllValues) LeavesTheRecordset(row);
    else changes_.MarkDeletedInDatabase(row, false);
  }
  connection.Errors().Replace(std::move(entries));
  throw RuntimeError(ErrorNumber::RowDeleted,
                     "Key value for this row was changed or deleted at the data store: " + names + " of " +
                         shape_->table + " is no longer in the database" +
                         (resync == adResyncAllValues ? ", so it has left the recordset."
                                                      : "; its pending change cannot be sent."));
}

// --- what a send learns of the database ---

void ClientCursor::KeepUnderlyingOfSaved(const std::vector<PendingChange>& sent, const SendReport& report) {
  if (underlying_.empty()) return;
  std::unordered_set<std::int64_t> unsaved;
  for (const UnsavedRow& r : report.unsaved) unsaved.insert(r.row);
  for (const PendingChange& change : sent) {
    const auto it = underlying_.find(change.row);
    if (it == underlying_.end() || unsaved.count(change.row)) continue;
    if (change.kind == PendingChange::Kind::Update && change.changed)
      change.changed->ForEach([&](std::size_t c) { it->second[c] = change.now[c]; });
    else
      underlying_.erase(it);
  }
}

// As the client cursor of the course's model does when told to resync the
// rows of a send that conflict: the learner can then compare his value, the
// value read and the other writer's. The send read those rows already.
void ClientCursor::TakeConflictingRows(SendReport& report) {
  for (UnsavedRow& r : report.unsaved) {
    if (r.outcome != RowOutcome::Conflict) continue;
    if (!r.inDatabase) changes_.MarkDeletedInDatabase(r.row, false);
    else underlying_[r.row] = std::move(*r.inDatabase);
  }
}

}  // namespace data
