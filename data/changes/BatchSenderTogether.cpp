#include "data/changes/BatchSender.h"
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/engine/Database.h"
#include "data/engine/RowBatch.h"
#include "data/errors/RuntimeError.h"
#include "data/values/ValueCodec.h"

// The batch sender's rows sent together: every row's statement goes to the
// engine at once, then the rows to read again by their keys (those another
// writer changed, and the new ones with what the database gave them), and
// each row is worded in the order sent, as when it goes alone.

namespace data {

// A row's places in the two batches, and the statements it ran there.
struct BatchSender::RowInBatch {
  engine::Statement* sent = nullptr;  // none when it changed nothing
  std::size_t sentAt = 0;
  engine::Statement* read = nullptr;  // none when nothing is read back
  std::size_t readAt = 0;
};

const std::string& BatchSender::TextFor(StatementKind kind, engine::SendStatement statement, const ColumnMask& columns) {
  StatementKey key{kind, columns};
  auto it = texts_.find(key);
  if (it == texts_.end()) it = texts_.emplace(std::move(key), Sql(statement, columns.List())).first;
  return it->second;
}

void BatchSender::BindInBatch(engine::Statement& s, int& index, const Value& v, std::size_t column) {
  const int at = index++;
  if (BindDirectly(s, at, v)) return;
  try {
    BindColumnValue(s, at, v, &shape_.columns[column], true);
  } catch (const engine::Failure& failure) {
    ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                         sending_ + " failed: the value for the column \"" + shape_.columns[column].name +
                             "\" could not be passed to the database (" + failure.message + ").");
  }
}

void BatchSender::AddToBatch(const PendingChange& change, engine::RowBatch& batch, RowInBatch& row) {
  const std::size_t n = shape_.columns.size();
  int index = 1;
  auto add = [&](const std::string& sql, std::int64_t rowsCarried) -> engine::Statement& {
    row.sentAt = batch.Size();
    row.sent = &batch.Add(sql, rowsCarried);
    return *row.sent;
  };
  switch (change.kind) {
    case PendingChange::Kind::Update: {
      ColumnMask compared;
      if (!change.changed) compared = ChangedColumns(change);
      const ColumnMask& changed = change.changed ? *change.changed : compared;
      if (!changed.Any()) return;
      engine::Statement& s = add(TextFor(StatementKind::Update, engine::SendStatement::Update, changed), 1);
      changed.ForEach([&](std::size_t c) { BindInBatch(s, index, change.now[c], c); });
      for (int k : shape_.keyColumns) BindInBatch(s, index, change.read[static_cast<std::size_t>(k)], static_cast<std::size_t>(k));
      changed.ForEach([&](std::size_t c) { BindInBatch(s, index, change.read[c], c); });
      return;
    }
    case PendingChange::Kind::Delete: {
      engine::Statement& s = add(TextFor(StatementKind::Delete, engine::SendStatement::Delete, noColumns_), 1);
      for (std::size_t c = 0; c < n; ++c) BindInBatch(s, index, change.read[c], c);
      return;
    }
    case PendingChange::Kind::Insert: {
      ColumnMask given(n);
      for (std::size_t c = 0; c < n; ++c)
        if (!change.now[c].IsEmpty()) given.Set(c);
      engine::Statement& s = add(TextFor(StatementKind::Insert, engine::SendStatement::Insert, given), 0);
      for (std::size_t c = 0; c < n; ++c)
        if (given.Has(c)) BindInBatch(s, index, change.now[c], c);
      return;
    }
  }
}

// A row another writer changed or deleted is read by its key as read; a new
// row by the key it was given, or by the identity its INSERT gave back.
void BatchSender::AddReadBack(const PendingChange& change, engine::RowBatch& reads, RowInBatch& row) {
  const bool isNew = change.kind == PendingChange::Kind::Insert;
  const RowValues& keyed = isNew ? change.now : change.read;
  bool keyGiven = true;
  for (int k : shape_.keyColumns) keyGiven = keyGiven && !keyed[static_cast<std::size_t>(k)].IsEmpty();
  int index = 1;
  row.readAt = reads.Size();
  if (keyGiven) {
    row.read = &reads.Add(TextFor(StatementKind::ReadBackByKey, engine::SendStatement::ReadByKey, noColumns_), 0);
    for (int k : shape_.keyColumns) BindInBatch(*row.read, index, keyed[static_cast<std::size_t>(k)], static_cast<std::size_t>(k));
    return;
  }
  engine::Statement& inserted = *row.sent;
  if (!inserted.Step() || inserted.Column(0).type != engine::Cell::Type::Integer) return;
  const std::int64_t identity = inserted.Column(0).integer;
  row.read = &reads.Add(TextFor(StatementKind::ReadBackByRowId, engine::SendStatement::ReadByRowIdentity, noColumns_), 0);
  row.read->BindInteger(1, identity);
}

// A failure of the whole (the link was lost, the call stopped) fails the send.
void BatchSender::RunBatch(engine::RowBatch& batch) {
  try {
    batch.Send();
  } catch (const engine::Failure& failure) {
    ThrowSendFailed(failure);
  }
}

bool BatchSender::ReadFound(engine::Statement& s, std::vector<Value>& into) {
  if (!s.Step()) return false;
  const std::size_t n = shape_.columns.size();
  into.resize(n);
  for (std::size_t c = 0; c < n; ++c) {
    into[c] = ReadColumnValue(s, static_cast<int>(c), shape_.columns[c]);
    if (into[c].IsEmpty()) into[c] = Value::Null();
  }
  return true;
}

void BatchSender::TakeRowFromBatch(const PendingChange& change, const RowInBatch& row, engine::RowBatch& batch,
                                   engine::RowBatch& reads, SendReport& report) {
  if (!row.sent) return;
  const engine::RowRan& ran = batch.Ran(row.sentAt);
  if (ran.refusal) {
    Refused(change, *ran.refusal, report);
    return;
  }
  if (row.read && reads.Ran(row.readAt).refusal) ThrowSendFailed(*reads.Ran(row.readAt).refusal);
  std::vector<Value> values;
  const bool found = row.read && ReadFound(*row.read, values);
  if (change.kind == PendingChange::Kind::Insert) {
    if (!found) {
      values.resize(shape_.columns.size());
      for (std::size_t c = 0; c < values.size(); ++c) values[c] = change.now[c].IsEmpty() ? Value::Null() : change.now[c];
    }
    report.inserted.push_back(InsertedRow{change.row, std::move(values)});
    return;
  }
  if (ran.rowsChanged == 1) return;
  Conflicted(change, report, found ? std::optional<std::vector<Value>>(std::move(values)) : std::nullopt);
}

void BatchSender::SendTogether(PendingChange& change, PendingRows& changes, SendReport& report) {
  std::vector<PendingChange> rows;
  do {
    ++report.sent;
    rows.push_back(change);
  } while (changes.Next(change));
  std::vector<RowInBatch> places(rows.size());
  const std::unique_ptr<engine::RowBatch> batch = database_.NewRowBatch(shape_.table, true);
  for (std::size_t i = 0; i < rows.size(); ++i) AddToBatch(rows[i], *batch, places[i]);
  RunBatch(*batch);
  // A refusal that is no row's alone ends the send here, before anything is read back.
  for (const RowInBatch& place : places)
    if (place.sent && batch->Ran(place.sentAt).refusal && !engine::IsOneRowsRefusal(batch->Ran(place.sentAt).refusal->kind))
      ThrowSendFailed(*batch->Ran(place.sentAt).refusal);
  if (!database_.InTransaction()) ThrowTransactionEnded();
  const std::unique_ptr<engine::RowBatch> reads = database_.NewRowBatch(shape_.table, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    RowInBatch& place = places[i];
    if (!place.sent || batch->Ran(place.sentAt).refusal) continue;
    const bool isNew = rows[i].kind == PendingChange::Kind::Insert;
    if (isNew || batch->Ran(place.sentAt).rowsChanged != 1) AddReadBack(rows[i], *reads, place);
  }
  if (reads->Size() > 0) RunBatch(*reads);
  for (std::size_t i = 0; i < rows.size(); ++i) TakeRowFromBatch(rows[i], places[i], *batch, *reads, report);
}

}  // namespace data
