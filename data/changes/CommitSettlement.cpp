/*
 * Learns, after a commit whose answer was lost, which of the sent rows the database holds, and
 * words the result as one error. SettleLostCommit walks the sent rows in step with the two lists
 * of the lost send's report, has WasSaved read a row back by its key through RowReader, and builds
 * a new SendReport in which a saved update or delete leaves no entry. ReportSettledCommit takes
 * that report afterwards, puts its errors in the connection's Errors and throws if a row was left
 * unsaved.
 */
#include "data/changes/CommitSettlement.h"

#include <optional>
#include <vector>

#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/connection/Statement.h"
#include "data/values/TextForm.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Database.h"
#include "data/engine/Failure.h"

namespace data {

namespace {

// How many rows still waiting the description names; Errors holds them all.
constexpr std::size_t kRowsNamed = 3;

// Reads the rows sent by their keys, each as the database holds it now.
class RowReader {
 public:
  RowReader(Connection& connection, const QueryShape& shape)
      : shape_(shape), statement_(connection, connection.Engine().StatementFor(engine::SendStatement::ReadByKey, shape.tableShape),
                   "Reading the rows sent to " + shape.table) {}

  // The row whose key columns hold `key`'s values; nothing when there is none.
  std::optional<std::vector<Value>> Read(const RowValues& key) {
    int index = 1;
    for (int k : shape_.keyColumns)
      statement_.Bind(index++, key[static_cast<std::size_t>(k)], &shape_.columns[static_cast<std::size_t>(k)]);
    std::optional<std::vector<Value>> row;
    if (statement_.Step()) {
      row.emplace(shape_.columns.size());
      for (std::size_t c = 0; c < shape_.columns.size(); ++c) {
        (*row)[c] = ReadColumnValue(statement_.Engine(), static_cast<int>(c), shape_.columns[c]);
        // Empty becomes Null here, so a row read back holds no Empty; in a new row waiting to be
        // sent, Empty marks a column that is not sent.
        if ((*row)[c].IsEmpty()) (*row)[c] = Value::Null();
      }
    }
    statement_.Reset();
    return row;
  }

 private:
  const QueryShape& shape_;
  Statement statement_;
};

// Null and Empty count as equal on both sides, decided before == is asked: a column sent as Empty
// and read back as Null matches, while Null sent against a stored 0 does not.
bool Same(const Value& inDatabase, const Value& sent) {
  if (sent.IsEmpty() || sent.IsNull()) return inDatabase.IsNull() || inDatabase.IsEmpty();
  return inDatabase == sent;
}

// Whether the columns that `change` sent hold what it sent.
bool HoldsWhatWasSent(const std::vector<Value>& row, const PendingChange& change, const QueryShape& shape) {
  for (std::size_t c = 0; c < shape.columns.size(); ++c) {
    // Columns not sent are left out, so another writer's change to them does not make the row look
    // unsaved. If an update set column 2 from 10 to 12, a row read back with 12 there passes
    // whatever its column 4 holds. Without a mask, the changed columns are found by comparing now
    // with read.
    const bool sent = change.kind == PendingChange::Kind::Insert
                          ? !change.now[c].IsEmpty()
                          : (change.changed ? change.changed->Has(c) : !(change.now[c] == change.read[c]));
    if (sent && !Same(row[c], change.now[c])) return false;
  }
  return true;
}

// The key a changed row has now: its key columns may be among those changed.
bool KeyChanged(const PendingChange& change, const QueryShape& shape) {
  for (int k : shape.keyColumns)
    if (!(change.now[static_cast<std::size_t>(k)] == change.read[static_cast<std::size_t>(k)])) return true;
  return false;
}

std::string RowNamed(const PendingChange& change, const QueryShape& shape) {
  const RowValues& values = change.kind == PendingChange::Kind::Insert ? change.now : change.read;
  std::string key;
  for (int k : shape.keyColumns) {
    const Value& v = values[static_cast<std::size_t>(k)];
    if (v.IsEmpty()) continue;
    key += (key.empty() ? "" : ", ") + shape.columns[static_cast<std::size_t>(k)].name + " " +
           (v.IsNull() ? std::string("Null") : ToText(v, TextForm::C()));
  }
  const std::string what = change.kind == PendingChange::Kind::Insert ? "the new row" : "the row";
  return key.empty() ? what : what + " " + key;
}

// Whether the row was saved as sent; `stored` takes a new row as the database holds it.
bool WasSaved(RowReader& reader, const PendingChange& change, const QueryShape& shape, const InsertedRow* inserted,
              std::vector<Value>* stored) {
  switch (change.kind) {
    case PendingChange::Kind::Delete: return !reader.Read(change.read);
    case PendingChange::Kind::Update: {
      // An update that moved the key from 5 to 8 has to be looked up under 8: under 5 a committed
      // change would find no row and be taken for unsaved.
      const auto row = reader.Read(KeyChanged(change, shape) ? change.now : change.read);
      return row && HoldsWhatWasSent(*row, change, shape);
    }
    case PendingChange::Kind::Insert: {
      // The key the server gave the row in the lost transaction, which no other row takes.
      if (!inserted) return false;
      // The key comes from the stored row, not from now, where a key column that the server filled
      // may still be Empty.
      const auto row = reader.Read(RowValues(inserted->stored.data()));
      if (!row || !HoldsWhatWasSent(*row, change, shape)) return false;
      *stored = *row;
      return true;
    }
  }
  return false;
}

}  // namespace

SendReport SettleLostCommit(Connection& connection, const QueryShape& shape, PendingRows& sent, CommitAnswerLost& lost) {
  SendReport settled;
  settled.sent = lost.report.sent;
  settled.lostCommit = lost.why.substr(0, lost.why.find('\n'));  // libpq's first line says it
  // One forward cursor per list is enough because both lists follow the send order. With rows 4,
  // 9, 12 sent and 9 unsaved, the cursor waits at 9 while row 4 is read back, then matches and
  // moves on. An entry out of order would hold its cursor and hide those behind it.
  auto unsaved = lost.report.unsaved.begin();
  auto inserted = lost.report.inserted.begin();
  try {
    RowReader reader(connection, shape);
    PendingChange change;
    while (sent.Next(change)) {
      // Rows the transaction itself did not save stay as the send left them.
      if (unsaved != lost.report.unsaved.end() && unsaved->row == change.row) {
        settled.unsaved.push_back(std::move(*unsaved++));
        continue;
      }
      const InsertedRow* insertedRow = nullptr;
      // An insert with no entry keeps the null pointer, which WasSaved answers with false, so the
      // row is reported as still waiting.
      if (change.kind == PendingChange::Kind::Insert && inserted != lost.report.inserted.end() && inserted->row == change.row)
        insertedRow = &*inserted++;
      std::vector<Value> stored;
      if (WasSaved(reader, change, shape, insertedRow, &stored)) {
        if (insertedRow) settled.inserted.push_back(InsertedRow{change.row, std::move(stored)});
        continue;
      }
      UnsavedRow row{change.row, RowOutcome::NotSaved, {}, RowNamed(change, shape), {}};
      row.error.Number = ErrorNumber::ProviderFailure;
      row.error.Source = "Tralmona";
      row.error.SQLState = "08007";  // the transaction's outcome was not known
      row.error.Description = shape.table + ": " + row.summary +
                              " does not hold what was sent: it was not saved, and its change still waits.";
      settled.unsaved.push_back(std::move(row));
    }
  } catch (const RuntimeError& e) {
    // The half-built report is dropped with this throw, so the caller gets a verdict on all the
    // rows or on none.
    throw RuntimeError(ErrorNumber::ProviderFailure,
                       "The changes to " + shape.table + " were sent with their commit, but the server's answer " +
                           "was lost (" + lost.why + "), and the rows could not be read again to learn whether " +
                           "they were saved (" + e.Description() +
                           "). Every change still waits, though the server may hold it already: Resync reads the "
                           "server's rows, so that a next send compares with what the server holds.");
  }
  return settled;
}

SendReport SettleLostCommit(Connection& connection, const QueryShape& shape, const std::vector<PendingChange>& sent,
                            CommitAnswerLost& lost) {
  ListedRows rows(sent);
  return SettleLostCommit(connection, shape, rows, lost);
}

void ReportSettledCommit(Connection& connection, const QueryShape& shape, SendReport& report) {
  std::vector<Error> entries;
  std::string lost, other;
  std::size_t notSaved = 0;
  for (UnsavedRow& r : report.unsaved) {
    if (r.outcome == RowOutcome::NotSaved) {
      if (++notSaved <= kRowsNamed) lost += (lost.empty() ? "" : "; ") + r.summary;
    } else {
      other += (other.empty() ? "" : "; ") + r.summary;
    }
    entries.push_back(std::move(r.error));
  }
  if (entries.empty()) return;
  if (notSaved > kRowsNamed) lost += "; and " + std::to_string(notSaved - kRowsNamed) + " more";
  // Each unsaved row has put one entry in the list, whatever its outcome: 10 sent with 5 not saved
  // and 1 refused gives 4 saved. The subtraction is unsigned, so sent must count the unsaved rows
  // too.
  const std::size_t saved = report.sent - entries.size();
  std::string description = "The server's answer to the commit of the changes to " + shape.table + " was lost (" +
                            report.lostCommit + "); the program connected again and read the rows back. " +
                            std::to_string(saved) + " of " + std::to_string(report.sent) + " rows were saved. ";
  if (notSaved > 0)
    description += std::to_string(notSaved) + (notSaved == 1 ? " row was not saved and still waits" : " rows were not saved and still wait") +
                   " to be sent: " + lost + ".";
  if (!other.empty()) description += (notSaved > 0 ? " " : "") + std::string("Not saved either: ") + other + ".";
  // The entries go in before the throw, so whoever catches the error finds one entry per unsaved
  // row in Errors.
  connection.Errors().Replace(std::move(entries));
  throw RuntimeError(ErrorNumber::ProviderFailure, std::move(description));
}

}  // namespace data
