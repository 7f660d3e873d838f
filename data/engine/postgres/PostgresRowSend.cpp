#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/engine/SendStatementKey.h"
#include "data/engine/StatementText.h"
#include "data/engine/postgres/PostgresDatabase.h"
#include "data/engine/postgres/PostgresRowBatch.h"

// How a send's rows travel to the server: every row's statement in one
// pipeline, then the rows to read again by their keys (those another writer
// changed, and the new ones with what the server gave them) in a second,
// and each row's outcome told in the order sent, as when it goes alone.

namespace data::engine::postgres {

namespace {

// A row's places in the two batches.
struct Placed {
  Statement* sent = nullptr;  // none when it changes nothing
  std::size_t sentAt = 0;
  Statement* read = nullptr;  // none when nothing is read back
  std::size_t readAt = 0;
};

class RowSend {
 public:
  RowSend(const TableShape& shape, RowsToSend& rows) : shape_(shape), rows_(rows), none_(shape.columns.size()) {}

  void Add(const SendRow& row, PostgresRowBatch& batch, Placed& place);
  void AddReadBack(const SendRow& row, PostgresRowBatch& reads, Placed& place);
  void Take(const SendRow& row, const Placed& place, PostgresRowBatch& batch, PostgresRowBatch& reads);

 private:
  // The texts and parameters of each kind and columns, made once a send.
  struct Made {
    std::string text;
    std::vector<Parameter> parameters;
  };
  const Made& MadeFor(SendStatement kind, const ColumnMask& columns, RowSide keySide = RowSide::Read);

  const TableShape& shape_;
  RowsToSend& rows_;
  const ColumnMask none_;
  std::unordered_map<SendStatementKey, Made, SendStatementKeyHash> made_;
  std::unique_ptr<Made> keyNow_;  // a new row's read-back, by the key it was given
};

const RowSend::Made& RowSend::MadeFor(SendStatement kind, const ColumnMask& columns, RowSide keySide) {
  if (keySide == RowSide::Now) {
    if (!keyNow_)
      keyNow_ = std::make_unique<Made>(
          Made{PostgresDatabase::StatementText(kind, shape_, columns.List()), ParametersOf(kind, shape_, columns, keySide)});
    return *keyNow_;
  }
  SendStatementKey key{kind, columns};
  auto it = made_.find(key);
  if (it == made_.end())
    it = made_
             .emplace(std::move(key),
                      Made{PostgresDatabase::StatementText(kind, shape_, columns.List()), ParametersOf(kind, shape_, columns)})
             .first;
  return it->second;
}

void RowSend::Add(const SendRow& row, PostgresRowBatch& batch, Placed& place) {
  auto add = [&](const Made& made, std::int64_t rowsCarried) {
    place.sentAt = batch.Size();
    place.sent = &batch.Add(made.text, rowsCarried);
    rows_.Bind(*place.sent, 1, row, made.parameters, false);
  };
  switch (row.change) {
    case RowChange::Update:
      if (row.columns.Any()) add(MadeFor(SendStatement::Update, row.columns), 1);
      return;
    case RowChange::Delete: add(MadeFor(SendStatement::Delete, none_), 1); return;
    case RowChange::Insert: add(MadeFor(SendStatement::Insert, row.columns), 0); return;
  }
}

// A row another writer changed or deleted is read by its key as read; a new
// row by the key it was given, or by the identity its INSERT gave back.
void RowSend::AddReadBack(const SendRow& row, PostgresRowBatch& reads, Placed& place) {
  const RowSide side = row.change == RowChange::Insert ? RowSide::Now : RowSide::Read;
  place.readAt = reads.Size();
  if (row.keyGiven) {
    const Made& made = MadeFor(SendStatement::ReadByKey, none_, side);
    place.read = &reads.Add(made.text, 0);
    rows_.Bind(*place.read, 1, row, made.parameters, false);
    return;
  }
  Statement& inserted = *place.sent;
  if (!inserted.Step() || inserted.Column(0).type != Cell::Type::Integer) return;
  const std::int64_t identity = inserted.Column(0).integer;
  place.read = &reads.Add(MadeFor(SendStatement::ReadByRowIdentity, none_).text, 0);
  place.read->BindInteger(1, identity);
}

void RowSend::Take(const SendRow& row, const Placed& place, PostgresRowBatch& batch, PostgresRowBatch& reads) {
  if (!place.sent) return rows_.Saved(row, nullptr);
  const RowRan& ran = batch.Ran(place.sentAt);
  if (ran.refusal) return rows_.Refused(row, *ran.refusal);
  if (place.read && reads.Ran(place.readAt).refusal)
    throw SendStopped{SendStopped::Why::Refused, *reads.Ran(place.readAt).refusal};
  const bool found = place.read && place.read->Step();
  if (row.change == RowChange::Insert) return rows_.Saved(row, found ? place.read : nullptr);
  if (ran.rowsChanged == 1) return rows_.Saved(row, nullptr);
  rows_.Conflict(row, found ? place.read : nullptr);
}

// A failure of the whole (the link was lost, the call stopped) stops the send.
void Run(PostgresRowBatch& batch) {
  try {
    batch.Send();
  } catch (const Failure& failure) {
    throw SendStopped{SendStopped::Why::Refused, failure};
  }
}

}  // namespace

// A failed statement leaves the whole transaction unusable on this server,
// so every row has its savepoint. A row that changed nothing is undone by
// it, as what the table's triggers or rules did for it may stay otherwise:
// such a table's rows each wait for their answer.
void PostgresDatabase::SendRows(const TableShape& shape, RowsToSend& rows) {
  std::vector<SendRow> sent;
  for (SendRow row; rows.Next(row);) sent.push_back(row);
  if (sent.empty()) return;
  bool eachAwaited = false;
  try {
    eachAwaited = session_->ActsBesidesItsRows(shape.table);
  } catch (const Failure& failure) {
    throw SendStopped{SendStopped::Why::Step, failure};
  }
  RowSend send(shape, rows);
  std::vector<Placed> places(sent.size());
  PostgresRowBatch batch(session_, true, eachAwaited);
  for (std::size_t i = 0; i < sent.size(); ++i) send.Add(sent[i], batch, places[i]);
  Run(batch);
  // A refusal that is no row's alone ends the send here, before anything is read back.
  for (const Placed& place : places)
    if (place.sent && batch.Ran(place.sentAt).refusal && !IsOneRowsRefusal(batch.Ran(place.sentAt).refusal->kind))
      throw SendStopped{SendStopped::Why::Refused, *batch.Ran(place.sentAt).refusal};
  if (!InTransaction()) throw SendStopped{SendStopped::Why::TransactionEnded, LastFailure()};
  PostgresRowBatch reads(session_, false);
  for (std::size_t i = 0; i < sent.size(); ++i) {
    Placed& place = places[i];
    if (!place.sent || batch.Ran(place.sentAt).refusal) continue;
    if (sent[i].change == RowChange::Insert || batch.Ran(place.sentAt).rowsChanged != 1) send.AddReadBack(sent[i], reads, place);
  }
  if (reads.Size() > 0) Run(reads);
  for (std::size_t i = 0; i < sent.size(); ++i) send.Take(sent[i], places[i], batch, reads);
}

}  // namespace data::engine::postgres
