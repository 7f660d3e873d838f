/*
 * Runs one send with the engine in control: Send takes the first row, begins the transaction and
 * hands this object to SendRows, which calls back for each row, for its values and with its
 * outcome. Outcomes gather in report_, which is moved out after the commit, so SendAndTakeIn makes
 * a new sender for each send. A row's own failure becomes an entry in the report; a failure of the
 * whole send is thrown, and the transaction guard rolls back on the way out. Only after the commit
 * is settled does the change set take the report in, and the static reporting functions turn the
 * unsaved rows into one error.
 */
#include "data/changes/BatchSender.h"

#include "data/changes/CommitSettlement.h"
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/values/Prefetch.h"
#include "data/values/QuotedForMessage.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Database.h"
#include "data/trace/Tracing.h"

namespace data {

namespace {

// How many unsaved rows the error's description names; the Errors collection holds them all.
constexpr std::size_t kRowsNamedInSummary = 3;

// Endings for the two levels of failure: this one when the whole send is undone, the next when a
// single row is left out and the others go on.
constexpr const char* kNothingSaved = "; nothing was saved and every change still waits.";
constexpr const char* kStillWaits = ". Its change was not saved and still waits.";

// Rolls the transaction back unless it was committed: a send that fails
// part-way leaves the file as it was.
class Transaction {
 public:
  // Made only after Begin has succeeded, so that the destructor does not roll back a transaction
  // that never started.
  explicit Transaction(engine::Database& db) : db_(db) {}
  ~Transaction() {
    if (!committed_) db_.Rollback();
  }
  // A copy would roll back a second time.
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Committed() noexcept { committed_ = true; }

 private:
  engine::Database& db_;
  bool committed_ = false;
};

// Uses the C form and not the user's, so a number or date in a message reads the same under every
// locale.
std::string ValueForMessage(const Value& v) {
  if (v.IsNull() || v.IsEmpty()) return "Null";
  if (v.kind() == Value::Kind::Text) return QuotedForMessage(v.AsText());
  return ToText(v, TextForm::C());
}

std::string RefusalReason(const engine::Failure& failure) {
  using K = engine::ErrorKind;
  switch (failure.kind) {
    case K::NotNull: return "the field \"" + failure.subject + "\" is required and was left empty (" + failure.message + ")";
    case K::Unique: return "the value of \"" + failure.subject + "\" is already used by another row (" + failure.message + ")";
    case K::ForeignKey:
      return "rows of another table refer to it, or it refers to a row that does not exist (" + failure.message + ")";
    case K::Check: return "a value breaks a rule of the table (" + failure.message + ")";
    case K::TooBig: return "a value is too large for the database";
    default: return "the database refused it (" + failure.message + ")";
  }
}

}  // namespace

// The connection and the shape are kept by reference and must outlive the sender. noColumns_ is an
// empty mask of the right width, copied wherever a row's mask is built from nothing.
BatchSender::BatchSender(Connection& connection, const QueryShape& shape)
    : connection_(connection),
      database_(connection.Engine()),
      shape_(shape),
      noColumns_(shape.columns.size()) {}

// What the engine needs to know of a row to choose its way: the rest it
// asks through Bind. A changed row whose changed columns the change set
// kept, keyed by one column, is nearly every row of a large send; the
// other rows are described out of its way.
[[gnu::hot]] void BatchSender::Describe(const PendingChange& change, engine::SendRow& row) const {
  // The row carries only pointers to its values. Bind, RowName and SavedNew read through them
  // later, so the values must stay in place until the row's outcome has been told.
  row.row = change.row;
  row.read = change.read.data();
  row.now = change.now.data();
  if (change.kind == PendingChange::Kind::Update && change.changed) [[likely]] {
    row.change = engine::RowChange::Update;
    row.columns = *change.changed;
  } else {
    DescribeColumns(change, row);
  }
  if (shape_.keyColumns.size() != 1) [[unlikely]] return DescribeKeyOfColumns(change, row);
  // An existing row is looked for by the key as it was read, even when the change gives it a new
  // one; a new row has only its present values. An update read with key 42 gives integerKey true
  // and key 42. An insert whose key is Empty gives keyGiven false and keyHoldsNull false.
  const bool isNew = change.kind == PendingChange::Kind::Insert;
  const Value& v = (isNew ? change.now : change.read)[static_cast<std::size_t>(shape_.keyColumns.front())];
  const std::int64_t* integer = isNew ? nullptr : v.IntegerIf();
  row.keyGiven = !v.IsEmpty();
  row.integerKey = integer != nullptr;
  row.keyHoldsNull = !isNew && !integer && (v.IsNull() || v.IsEmpty());
  // The 0 is only a filler: key means something only while integerKey is true.
  row.key = integer ? *integer : 0;
}

// The slower way, for inserts, deletes and updates that came without a mask of changed columns.
void BatchSender::DescribeColumns(const PendingChange& change, engine::SendRow& row) const {
  const std::size_t n = shape_.columns.size();
  switch (change.kind) {
    case PendingChange::Kind::Update:
      row.change = engine::RowChange::Update;
      row.columns = noColumns_;
      // The mask is found by comparing: read as 1, "a", 5 and now 1, "b", 5 sets column 1 alone.
      for (std::size_t c = 0; c < n; ++c)
        if (!(change.now[c] == change.read[c])) row.columns.Set(c);
      break;
    // A delete leaves row.columns as it was, so the mask says nothing about such a row.
    case PendingChange::Kind::Delete: row.change = engine::RowChange::Delete; break;
    case PendingChange::Kind::Insert:
      row.change = engine::RowChange::Insert;
      row.columns = noColumns_;
      // An Empty value was never given, so its column is left out and the database can fill it in.
      // A Null was given and is sent.
      for (std::size_t c = 0; c < n; ++c)
        if (!change.now[c].IsEmpty()) row.columns.Set(c);
      break;
  }
}

// A key of several columns, or of none.
void BatchSender::DescribeKeyOfColumns(const PendingChange& change, engine::SendRow& row) const {
  const bool isNew = change.kind == PendingChange::Kind::Insert;
  const RowValues& keyed = isNew ? change.now : change.read;
  // The key counts as given only if every part is, and as holding null as soon as one part does: a
  // changed row read with the key 7, Null ends with both flags true. Without key columns the
  // starting values stand. row.key is not set here, which integerKey false tells.
  row.keyGiven = true;
  row.keyHoldsNull = false;
  row.integerKey = false;
  for (int k : shape_.keyColumns) {
    const Value& v = keyed[static_cast<std::size_t>(k)];
    row.keyGiven = row.keyGiven && !v.IsEmpty();
    row.keyHoldsNull = row.keyHoldsNull || (!isNew && (v.IsNull() || v.IsEmpty()));
  }
}

// Works one row ahead. With three rows, Send has already taken the first; the first call gives it
// out and takes the second, the third call gives out the last and finds none ahead, and the fourth
// returns false.
[[gnu::hot]] bool BatchSender::Next(engine::SendRow& row) {
  if (!anyAhead_) return false;
  // Has to come before the next line, which puts the following row into ahead_.
  Describe(ahead_, row);
  anyAhead_ = pending_->Next(ahead_);
  if (anyAhead_) AskForValues(ahead_);
  // Counts rows handed over, whatever becomes of them; ReportOutcome sets the unsaved rows against
  // this number.
  ++report_.sent;
  return true;
}

// The values a changed row's send reads: its key and its changed columns,
// now and as read. A deleted row's values are made as it is taken, and new
// rows are few.
[[gnu::hot]] void BatchSender::AskForValues(const PendingChange& change) const noexcept {
  if (change.kind != PendingChange::Kind::Update || !change.changed) return;
  for (int k : shape_.keyColumns) PrefetchValue(change.read[static_cast<std::size_t>(k)]);
  change.changed->ForEach([&](std::size_t c) {
    PrefetchValue(change.now[c]);
    PrefetchValue(change.read[c]);
  });
}

// Each value the engine asks for in turn, straight to it where it can.
[[gnu::hot]] void BatchSender::Bind(engine::Statement& statement, int first, const engine::SendRow& row,
                       std::span<const engine::Parameter> parameters, bool telling) {
  // Each parameter names a side and a column: one for the Read side and column 2 binds read[2].
  // The parameters take consecutive places from first on.
  const Value* read = ValuesOf(row, engine::RowSide::Read);
  const Value* now = ValuesOf(row, engine::RowSide::Now);
  int at = first;
  // Looked up once for all the parameters, and left null when nobody listens, so that an untraced
  // send skips the noting.
  trace::StatementRun* run = telling ? runs_.RunOf(statement) : nullptr;
  for (const engine::Parameter& p : parameters) {
    const Value& v = (p.side == engine::RowSide::Read ? read : now)[p.column];
    // Noted before it is bound, so the trace has the value even when the binding throws.
    if (run) NoteBound(*run, at, v);
    if (!BindDirectly(statement, at, v)) BindByColumn(statement, at, v, p.column);
    ++at;
  }
}

// Takes the values BindDirectly declines, such as doubles, Booleans and dates, and tries once more
// those the engine refused, this time with the column's name at hand for the error.
void BatchSender::BindByColumn(engine::Statement& statement, int at, const Value& v, std::size_t column) {
  try {
    BindColumnValue(statement, at, v, &shape_.columns[column], true);
  } catch (const engine::Failure& failure) {
    ThrowValueNotPassed(connection_, failure, Sending(), shape_.columns[column].name);
  }
}

[[gnu::hot]] bool BatchSender::Telling() const noexcept { return trace::Tracing(); }

// The recordset's values stay as they are while its rows go, so the trace
// keeps where each lies, not a copy.
void BatchSender::NoteBound(trace::StatementRun& run, int at, const Value& value) noexcept {
  // The function is noexcept, so an exception that got out would end the program.
  try {
    run.BoundInPlace(at, value);
  } catch (...) {  // no room to keep the value: the trace shows it missing
  }
}

void BatchSender::NoteBoundIdentity(const engine::Statement& statement, int at, std::int64_t identity) noexcept {
  try {
    // The identity is a parameter that is gone when this returns, so it cannot be noted in place
    // as NoteBound does.
    runs_.Bound(statement, at, Value::Integer(identity));
  } catch (...) {
  }
}

void BatchSender::Starting(const engine::Statement& statement) noexcept { runs_.Begin(statement); }

void BatchSender::Ran(const engine::Statement* statement, std::string_view sql, const engine::RowRunTold& told) noexcept {
  // Without a statement there is no run to complete, so only a refusal is told, by the text of the
  // SQL.
  if (!statement) {
    if (told.refusal) trace::TellRefusedStatement(std::string(sql), told.refusal->message);
    return;
  }
  runs_.Ran(*statement, sql, told.rows, told.rowsCarried, told.readsOnly,
            told.refusal ? &told.refusal->message : nullptr);
}

// The row a statement stands on, as the database holds it.
std::vector<Value> BatchSender::RowOf(const engine::Statement& statement) const {
  const std::size_t n = shape_.columns.size();
  std::vector<Value> values(n);
  for (std::size_t c = 0; c < n; ++c) {
    values[c] = ReadColumnValue(statement, static_cast<int>(c), shape_.columns[c]);
    // Empty means that a value was not given, which cannot be said of a stored row.
    if (values[c].IsEmpty()) values[c] = Value::Null();
  }
  return values;
}

// Names a row by its key for messages: "the row Id 7", or "the row OrderId 7, LineNo 2" for a key
// of two columns. An existing row goes by the key as read, the one the user saw before any change.
std::string BatchSender::RowName(const engine::SendRow& row) const {
  const bool isNew = row.change == engine::RowChange::Insert;
  const Value* values = ValuesOf(row, isNew ? engine::RowSide::Now : engine::RowSide::Read);
  std::string key;
  for (int k : shape_.keyColumns) {
    const Value& v = values[static_cast<std::size_t>(k)];
    // A new row may still wait for the database to give it a key; with no part known it is just
    // "the new row".
    if (v.IsEmpty()) continue;
    key += (key.empty() ? "" : ", ") + shape_.columns[static_cast<std::size_t>(k)].name + " " + ValueForMessage(v);
  }
  if (isNew) return key.empty() ? "the new row" : "the new row " + key;
  return "the row " + key;
}

// A new row comes with what the database gave it (its key, defaults); when
// it cannot be read back, with the values sent.
[[gnu::hot]] void BatchSender::Saved(const engine::SendRow& row, const engine::Statement* stored) {
  if (row.change == engine::RowChange::Insert) [[unlikely]] SavedNew(row, stored);
}

void BatchSender::SavedNew(const engine::SendRow& row, const engine::Statement* stored) {
  if (stored) {
    report_.inserted.push_back(InsertedRow{row.row, RowOf(*stored)});
    return;
  }
  const Value* now = ValuesOf(row, engine::RowSide::Now);
  std::vector<Value> values(shape_.columns.size());
  // Columns the sender gave no value become Null here, because what the database put in them is
  // not known.
  for (std::size_t c = 0; c < values.size(); ++c) values[c] = now[c].IsEmpty() ? Value::Null() : now[c];
  report_.inserted.push_back(InsertedRow{row.row, std::move(values)});
}

// The row another writer changed or deleted was read in the send's own
// transaction, so that no writer comes between, and without a transaction
// of its own after the send for every such row.
void BatchSender::Conflict(const engine::SendRow& row, const engine::Statement* inDatabase) {
  UnsavedRow unsaved{row.row, RowOutcome::Conflict, {}, {}, {}};
  // The statement's row is copied into the report; a null pointer means that the row is gone, and
  // this alone decides between "changed" and "deleted" below.
  if (inDatabase) unsaved.inDatabase = RowOf(*inDatabase);
  unsaved.summary = RowName(row) + (unsaved.inDatabase ? " was changed by another user after it was read"
                                                       : " was deleted by another user after it was read");
  // Asked for at the first conflict and kept for the rest, so a send without conflicts does not
  // ask.
  if (source_.empty()) source_ = database_.Source();
  unsaved.error = ConflictErrorEntry(source_, "The row cannot be located for updating in " + shape_.table + ": " +
                                                  unsaved.summary + kStillWaits);
  report_.unsaved.push_back(std::move(unsaved));
}

void BatchSender::Refused(const engine::SendRow& row, const engine::Failure& failure) {
  UnsavedRow unsaved{row.row, RowOutcome::Refused, {}, {}, {}};
  // The summary leaves the table out, since ReportUnsavedRows names it once for all rows. The
  // entry below stands alone in the Errors collection and so starts with the table.
  unsaved.summary = RowName(row) + " was refused: " + RefusalReason(failure);
  unsaved.error =
      ProviderErrorEntry(failure, ErrorNumber::ProviderFailure, shape_.table + ": " + unsaved.summary + kStillWaits);
  report_.unsaved.push_back(std::move(unsaved));
}

// Worded only when something failed: a send that succeeds makes no text.
std::string BatchSender::Sending() const { return "Sending the changes to " + shape_.table; }

std::string BatchSender::Failed() const { return Sending() + " in \"" + connection_.DataSource() + "\" failed: "; }

void BatchSender::ThrowSendFailed(const engine::Failure& failure) {
  ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                       Sending() + " in \"" + connection_.DataSource() + "\" failed (" + failure.message + ")" +
                           kNothingSaved);
}

void BatchSender::ThrowStopped(const engine::SendStopped& stopped) {
  using Why = engine::SendStopped::Why;
  // The cases that throw have no break: each call must leave by an exception, or control would
  // fall into the next case. Only RowEndedAll goes on below the switch.
  switch (stopped.why) {
    case Why::Refused: ThrowSendFailed(stopped.failure);
    case Why::Step: ThrowEngineFailure(connection_, stopped.failure, Sending());
    case Why::TransactionEnded:
      ThrowProviderFailure(connection_, stopped.failure, ErrorNumber::ProviderFailure,
                           Failed() + "the database ended the transaction" + kNothingSaved);
    case Why::RowEndedAll: break;
  }
  // The row that ended the transaction is the last one reported, so its outcome must have been
  // added to report_ before the engine stops; back() needs a list that is not empty. Its entry is
  // reused, with the number and the description changed to speak of the whole send.
  Error entry = std::move(report_.unsaved.back().error);
  entry.Number = ErrorNumber::ProviderFailure;
  entry.Description = Failed() + report_.unsaved.back().summary + ", and the database undid the whole send" + kNothingSaved;
  ThrowProviderFailure(connection_, std::move(entry));
}

SendReport BatchSender::Send(const std::vector<PendingChange>& changes) {
  ListedRows rows(changes);
  return Send(rows);
}

SendReport BatchSender::Send(PendingRows& changes) {
  // The first row is taken before the transaction begins, so with nothing waiting the file is not
  // locked and an empty report comes back.
  if (!changes.Next(ahead_)) return {};
  anyAhead_ = true;
  pending_ = &changes;
  // Take the write lock before the first row, so no other writer comes between the checks and the commit.
  try {
    database_.Begin();
  } catch (const engine::Failure& failure) {
    const bool busy = failure.kind == engine::ErrorKind::Busy;
    ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                         Failed() + (busy ? "the file is in use by another program" : failure.message) + kNothingSaved);
  }
  // Declared after Begin and before the rows go, so every throw from here to Committed rolls back.
  Transaction transaction(database_);
  try {
    // Calls back into Next, Bind and the outcome methods of this object until the rows run out.
    // Conflicts and refusals of single rows do not throw here; they are in report_ when it
    // returns.
    database_.SendRows(shape_.tableShape, *this);
  } catch (const engine::SendStopped& stopped) {
    ThrowStopped(stopped);
  }
  // When the connection is lost during the commit, nobody knows yet whether the rows were saved.
  // The report then travels inside CommitAnswerLost, so that SendAndTakeIn can settle it; any
  // other failure is final.
  try {
    database_.Commit();
  } catch (const engine::Failure& failure) {
    // The server may have committed: the rows are read again before anything is said.
    if (failure.kind == engine::ErrorKind::ConnectionLost) throw CommitAnswerLost(std::move(report_), failure.message);
    ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                         Failed() + "the commit did not happen (" + failure.message + ")" + kNothingSaved);
  }
  // Only now may the guard let go: set any earlier, a failed commit would not be rolled back.
  transaction.Committed();
  return std::move(report_);
}

// With listed null every waiting row is sent, otherwise only the listed ones. Any failure other
// than a lost commit answer passes through before the change set is touched, so its changes stay
// pending.
SendReport BatchSender::SendAndTakeIn(Connection& connection, const QueryShape& shape, ChangeSet& changes,
                                      ChangeSet::ReadRows& read, const std::vector<PendingChange>* listed,
                                      const std::function<void(const SendReport&)>& beforeTakingIn) {
  SendReport report;
  if (!listed) {
    ChangeSet::PendingWalk walk = changes.WalkPending(read);
    try {
      report = BatchSender(connection, shape).Send(walk);
    } catch (CommitAnswerLost& lost) {
      // The first walk was used up by the send. A second one meets the same rows, because nothing
      // has been taken in yet.
      ChangeSet::PendingWalk again = changes.WalkPending(read);
      report = SettleLostCommit(connection, shape, again, lost);
    }
    changes.TakeAllSent(report, read);
    return report;
  }
  try {
    report = BatchSender(connection, shape).Send(*listed);
  } catch (CommitAnswerLost& lost) {
    report = SettleLostCommit(connection, shape, *listed, lost);
  }
  // Must run before TakeSent, while the rows' values are still there. The function may be empty,
  // and the branch for all rows does not call it.
  if (beforeTakingIn) beforeTakingIn(report);
  changes.TakeSent(*listed, report, read);
  return report;
}

void BatchSender::ReportOutcome(Connection& connection, const QueryShape& shape, SendReport& report) {
  if (!report.lostCommit.empty()) ReportSettledCommit(connection, shape, report);
  ReportUnsavedRows(connection, shape, report, report.sent);
}

// Throws whenever at least one row was not saved. It moves the error entries out of the report but
// leaves the summaries in it.
void BatchSender::ReportUnsavedRows(Connection& connection, const QueryShape& shape, SendReport& report,
                                    std::size_t rowsSent) {
  if (report.unsaved.empty()) return;
  std::vector<Error> entries;
  entries.reserve(report.unsaved.size());
  std::string summaries;
  bool anyConflict = false;
  for (UnsavedRow& r : report.unsaved) {
    // One conflict among any number of refusals is enough to choose the error number thrown at the
    // end.
    anyConflict = anyConflict || r.outcome == RowOutcome::Conflict;
    // entries holds the rows already passed, so only the first three are named. With five unsaved
    // rows the text goes on with "; and 2 more".
    if (entries.size() < kRowsNamedInSummary) summaries += (summaries.empty() ? "" : "; ") + r.summary;
    entries.push_back(std::move(r.error));
  }
  // Counts conflicts as well as refusals.
  const std::size_t refused = entries.size();
  if (refused > kRowsNamedInSummary) summaries += "; and " + std::to_string(refused - kRowsNamedInSummary) + " more";
  // Three wordings: a send of one row, a send of which nothing was saved, and a mixed one such as
  // "2 of 10 changed rows". Only the last may say that the other rows were saved.
  std::string description =
      rowsSent == 1 ? "The changed row of " + shape.table + " was not saved and still waits to be sent: " + summaries + "."
      : refused == rowsSent
          ? "None of the " + std::to_string(rowsSent) + " changed rows of " + shape.table +
                " was saved; they still wait to be sent: " + summaries + "."
          : std::to_string(refused) + " of " + std::to_string(rowsSent) + " changed rows of " + shape.table +
                " were not saved and still wait to be sent; the other rows were saved: " + summaries + ".";
  // Filled before the throw, so that whoever catches the error finds one entry for each unsaved
  // row.
  connection.Errors().Replace(std::move(entries));
  throw RuntimeError(anyConflict ? ErrorNumber::RowNotLocatable : ErrorNumber::ProviderFailure, std::move(description));
}

}  // namespace data
