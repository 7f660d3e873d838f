#include "data/changes/BatchSender.h"

#include "data/changes/CommitSettlement.h"
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/values/QuotedForMessage.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Database.h"

namespace data {

namespace {

// How many unsaved rows the error's description names; the Errors collection holds them all.
constexpr std::size_t kRowsNamedInSummary = 3;

constexpr const char* kNothingSaved = "; nothing was saved and every change still waits.";
constexpr const char* kStillWaits = ". Its change was not saved and still waits.";

// Rolls the transaction back unless it was committed: a send that fails
// part-way leaves the file as it was.
class Transaction {
 public:
  explicit Transaction(engine::Database& db) : db_(db) {}
  ~Transaction() {
    if (!committed_) db_.Rollback();
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Committed() noexcept { committed_ = true; }

 private:
  engine::Database& db_;
  bool committed_ = false;
};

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

BatchSender::BatchSender(Connection& connection, const QueryShape& shape)
    : connection_(connection),
      database_(connection.Engine()),
      shape_(shape),
      sending_("Sending the changes to " + shape.table),
      noColumns_(shape.columns.size()) {}

void BatchSender::Bind(Statement& s, int& index, const Value& v, std::size_t column) {
  const int at = index++;
  s.NoteBound(at, v);
  if (!BindDirectly(s.Engine(), at, v)) s.Bind(at, v, &shape_.columns[column], true);
}

void BatchSender::BindKey(Statement& s, int& index, const RowValues& values) {
  for (int k : shape_.keyColumns) Bind(s, index, values[static_cast<std::size_t>(k)], static_cast<std::size_t>(k));
}

// Rows of one kind mostly share one shape, so the statement the last row of
// that kind ran is tried first. Every parameter is bound again for each row,
// so the bindings are left to be overwritten rather than cleared.
template <class BuildSql>
Statement& BatchSender::Cached(StatementKind kind, const ColumnMask& columns, BuildSql&& buildSql) {
  LastUsed& last = lastUsed_[static_cast<std::size_t>(kind)];
  if (!last.statement || !(last.columns == columns)) {
    StatementKey key{kind, columns};
    auto it = statements_.find(key);
    if (it == statements_.end()) it = statements_.emplace(std::move(key), Statement(connection_, buildSql(), sending_)).first;
    last = LastUsed{columns, &it->second};
  }
  last.statement->Rewind();
  return *last.statement;
}

// The engine words each statement for the table's shape.
std::string BatchSender::Sql(engine::SendStatement kind, const engine::Columns& columns, std::size_t rows) const {
  return database_.StatementFor(kind, shape_.tableShape, columns, rows);
}

Statement& BatchSender::GroupedUpdate(const ColumnMask& changed, std::size_t rows) {
  return Cached(StatementKind::GroupedUpdate, changed, [&] { return Sql(engine::SendStatement::GroupedUpdate, changed.List(), rows); });
}

// A failed step is left for SendOne to judge: one row's refusal, or the whole send's failure.
void BatchSender::StepRow(Statement& statement) {
  try {
    statement.StepJudgedByCaller();
  } catch (const engine::Failure&) {
    statement.Reset();
    throw;
  }
}

RowOutcome BatchSender::OneRowChanged() const {
  return database_.RowsChanged() == 1 ? RowOutcome::Saved : RowOutcome::Conflict;
}

std::string BatchSender::RowName(const PendingChange& change) const {
  const bool isNew = change.kind == PendingChange::Kind::Insert;
  const RowValues& values = isNew ? change.now : change.read;
  std::string key;
  for (int k : shape_.keyColumns) {
    const Value& v = values[static_cast<std::size_t>(k)];
    if (v.IsEmpty()) continue;
    key += (key.empty() ? "" : ", ") + shape_.columns[static_cast<std::size_t>(k)].name + " " + ValueForMessage(v);
  }
  if (isNew) return key.empty() ? "the new row" : "the new row " + key;
  return "the row " + key;
}

ColumnMask BatchSender::ChangedColumns(const PendingChange& change) const {
  const std::size_t n = shape_.columns.size();
  ColumnMask changed(n);
  for (std::size_t c = 0; c < n; ++c)
    if (!(change.now[c] == change.read[c])) changed.Set(c);
  return changed;
}

RowOutcome BatchSender::RunUpdate(const PendingChange& change) {
  ColumnMask compared;
  if (!change.changed) compared = ChangedColumns(change);
  const ColumnMask& changed = change.changed ? *change.changed : compared;
  if (!changed.Any()) return RowOutcome::Saved;
  Statement& s = Cached(StatementKind::Update, changed, [&] { return Sql(engine::SendStatement::Update, changed.List()); });
  int index = 1;
  changed.ForEach([&](std::size_t c) { Bind(s, index, change.now[c], c); });
  BindKey(s, index, change.read);
  changed.ForEach([&](std::size_t c) { Bind(s, index, change.read[c], c); });
  s.NoteRowsCarried(1);
  StepRow(s);
  return OneRowChanged();
}

RowOutcome BatchSender::RunDelete(const PendingChange& change) {
  Statement& s = Cached(StatementKind::Delete, noColumns_, [&] { return Sql(engine::SendStatement::Delete); });
  int index = 1;
  for (std::size_t c = 0; c < shape_.columns.size(); ++c) Bind(s, index, change.read[c], c);
  s.NoteRowsCarried(1);
  StepRow(s);
  return OneRowChanged();
}

RowOutcome BatchSender::RunInsert(const PendingChange& change, SendReport& report) {
  const std::size_t n = shape_.columns.size();
  ColumnMask given(n);
  for (std::size_t c = 0; c < n; ++c)
    if (!change.now[c].IsEmpty()) given.Set(c);
  Statement& s = Cached(StatementKind::Insert, given, [&] { return Sql(engine::SendStatement::Insert, given.List()); });
  int index = 1;
  for (std::size_t c = 0; c < n; ++c)
    if (given.Has(c)) Bind(s, index, change.now[c], c);
  StepRow(s);
  report.inserted.push_back(InsertedRow{change.row, ReadBackInserted(change)});
  return RowOutcome::Saved;
}

// The row the statement found, as the database holds it; false when it found none.
bool BatchSender::ReadFoundRow(Statement& s, std::vector<Value>& into) {
  const std::size_t n = shape_.columns.size();
  const bool found = s.Step();
  if (found) {
    into.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
      into[c] = ReadColumnValue(s.Engine(), static_cast<int>(c), shape_.columns[c]);
      if (into[c].IsEmpty()) into[c] = Value::Null();
    }
  }
  s.Reset();
  return found;
}

// The new row as the database holds it, with its assigned key and defaults.
std::vector<Value> BatchSender::ReadBackInserted(const PendingChange& change) {
  const std::size_t n = shape_.columns.size();
  bool keyGiven = true;
  for (int k : shape_.keyColumns) keyGiven = keyGiven && !change.now[static_cast<std::size_t>(k)].IsEmpty();
  const std::int64_t rowId = database_.LastInsertedRowId();
  Statement& s = keyGiven
                     ? Cached(StatementKind::ReadBackByKey, noColumns_, [&] { return Sql(engine::SendStatement::ReadByKey); })
                     : Cached(StatementKind::ReadBackByRowId, noColumns_, [&] { return Sql(engine::SendStatement::ReadByRowIdentity); });
  int index = 1;
  if (keyGiven) BindKey(s, index, change.now);
  else s.BindInteger(1, rowId);
  std::vector<Value> stored;
  if (ReadFoundRow(s, stored)) return stored;
  stored.resize(n);
  for (std::size_t c = 0; c < n; ++c) stored[c] = change.now[c].IsEmpty() ? Value::Null() : change.now[c];
  return stored;
}

// The row another writer changed or deleted, read once here: in the send's
// own transaction, so that no writer comes between, and without a
// transaction of its own after the send for every such row.
std::optional<std::vector<Value>> BatchSender::ReadByKeyRead(const PendingChange& change) {
  Statement& s = Cached(StatementKind::ReadBackByKey, noColumns_, [&] { return Sql(engine::SendStatement::ReadByKey); });
  int index = 1;
  BindKey(s, index, change.read);
  std::vector<Value> values;
  if (!ReadFoundRow(s, values)) return std::nullopt;
  return values;
}

void BatchSender::Conflicted(const PendingChange& change, SendReport& report,
                             std::optional<std::vector<Value>> inDatabase) {
  UnsavedRow row{change.row, RowOutcome::Conflict, {}, {}, std::move(inDatabase)};
  row.summary = RowName(change) + (row.inDatabase ? " was changed by another user after it was read"
                                                  : " was deleted by another user after it was read");
  if (source_.empty()) source_ = database_.Source();
  row.error = ConflictErrorEntry(source_, "The row cannot be located for updating in " + shape_.table + ": " +
                                              row.summary + kStillWaits);
  report.unsaved.push_back(std::move(row));
}

void BatchSender::ThrowSendFailed(const engine::Failure& failure) {
  ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                       sending_ + " in \"" + connection_.DataSource() + "\" failed (" + failure.message + ")" +
                           kNothingSaved);
}

void BatchSender::ThrowTransactionEnded() {
  ThrowProviderFailure(connection_, database_.LastFailure(), ErrorNumber::ProviderFailure,
                       Failed() + "the database ended the transaction" + kNothingSaved);
}

RowOutcome BatchSender::Refused(const PendingChange& change, const engine::Failure& failure, SendReport& report) {
  if (!engine::IsOneRowsRefusal(failure.kind)) ThrowSendFailed(failure);
  UnsavedRow row{change.row, RowOutcome::Refused, {}, {}, {}};
  row.summary = RowName(change) + " was refused: " + RefusalReason(failure);
  row.error = ProviderErrorEntry(failure, ErrorNumber::ProviderFailure, shape_.table + ": " + row.summary + kStillWaits);
  report.unsaved.push_back(std::move(row));
  return RowOutcome::Refused;
}

RowOutcome BatchSender::SendOne(const PendingChange& change, SendReport& report) {
  RowOutcome outcome = RowOutcome::Saved;
  try {
    switch (change.kind) {
      case PendingChange::Kind::Update: outcome = RunUpdate(change); break;
      case PendingChange::Kind::Delete: outcome = RunDelete(change); break;
      case PendingChange::Kind::Insert: outcome = RunInsert(change, report); break;
    }
  } catch (const engine::Failure& failure) {
    return Refused(change, failure, report);
  }
  return outcome;
}

bool BatchSender::StatementsMayLeavePartialWork() {
  try {
    return database_.FailedStatementsMayLeaveWork(shape_.table);
  } catch (const engine::Failure& failure) {
    ThrowEngineFailure(connection_, failure, sending_);
  }
}

bool BatchSender::KeyHasNull(const PendingChange& change) const {
  if (change.kind == PendingChange::Kind::Insert) return false;
  for (int k : shape_.keyColumns) {
    const Value& v = change.read[static_cast<std::size_t>(k)];
    if (v.IsNull() || v.IsEmpty()) return true;
  }
  return false;
}

template <class Work>
void BatchSender::RunTransactionStep(Work&& work) {
  try {
    work();
  } catch (const engine::Failure& failure) {
    ThrowEngineFailure(connection_, failure, sending_);
  }
}

SendReport BatchSender::Send(const std::vector<PendingChange>& changes) {
  ListedRows rows(changes);
  return Send(rows);
}

std::string BatchSender::Failed() const { return sending_ + " in \"" + connection_.DataSource() + "\" failed: "; }

// One row in a statement of its own, within a savepoint of its own where
// the statement could leave part of its work behind.
void BatchSender::SendRow(const PendingChange& change, SendReport& report) {
  // A Null in a key read could match more than one row; the savepoint undoes such a statement.
  const bool ownSavepoint = needSavepoints_ || KeyHasNull(change);
  if (ownSavepoint) RunTransactionStep([&] { database_.Savepoint(); });
  const RowOutcome outcome = SendOne(change, report);
  // A rule of the table (RAISE(ROLLBACK), ON CONFLICT ROLLBACK) may have
  // undone the whole transaction, savepoints and the rows before included.
  if (!database_.InTransaction()) {
    if (outcome != RowOutcome::Refused) ThrowTransactionEnded();
    Error entry = std::move(report.unsaved.back().error);
    entry.Number = ErrorNumber::ProviderFailure;
    entry.Description = Failed() + report.unsaved.back().summary + ", and the database undid the whole send" + kNothingSaved;
    ThrowProviderFailure(connection_, std::move(entry));
  }
  if (ownSavepoint) {
    if (outcome != RowOutcome::Saved) RunTransactionStep([&] { database_.RollbackToSavepoint(); });
    RunTransactionStep([&] { database_.ReleaseSavepoint(); });
  }
  // Read back only once its savepoint has undone whatever its own statement left.
  if (outcome == RowOutcome::Conflict) Conflicted(change, report, ReadByKeyRead(change));
}

// Each row in its turn, a long run of alike rows in groups where the engine has them.
void BatchSender::SendOneByOne(PendingChange& change, PendingRows& changes, SendReport& report) {
  const bool grouping = MaySendInGroups();
  held_.clear();
  do {
    ++report.sent;
    if (grouping && Groupable(change)) {
      Hold(change, report);
    } else {
      SendHeldRowByRow(report);
      SendRow(change, report);
    }
  } while (changes.Next(change));
  SendHeldRowByRow(report);
}

SendReport BatchSender::Send(PendingRows& changes) {
  SendReport report;
  PendingChange change;
  if (!changes.Next(change)) return report;
  // Take the write lock before the first row, so no other writer comes between the checks and the commit.
  try {
    database_.Begin();
  } catch (const engine::Failure& failure) {
    const bool busy = failure.kind == engine::ErrorKind::Busy;
    ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                         Failed() + (busy ? "the file is in use by another program" : failure.message) + kNothingSaved);
  }
  Transaction transaction(database_);
  needSavepoints_ = StatementsMayLeavePartialWork();
  if (database_.HasFeature(engine::Feature::RowBatches)) SendTogether(change, changes, report);
  else SendOneByOne(change, changes, report);
  try {
    database_.Commit();
  } catch (const engine::Failure& failure) {
    // The server may have committed: the rows are read again before anything is said.
    if (failure.kind == engine::ErrorKind::ConnectionLost) throw CommitAnswerLost(std::move(report), failure.message);
    ThrowProviderFailure(connection_, failure, ErrorNumber::ProviderFailure,
                         Failed() + "the commit did not happen (" + failure.message + ")" + kNothingSaved);
  }
  transaction.Committed();
  for (auto& [key, statement] : statements_) statement.Reset();
  return report;
}

void BatchSender::ReportUnsavedRows(Connection& connection, const QueryShape& shape, SendReport& report,
                                    std::size_t rowsSent) {
  if (report.unsaved.empty()) return;
  std::vector<Error> entries;
  entries.reserve(report.unsaved.size());
  std::string summaries;
  bool anyConflict = false;
  for (UnsavedRow& r : report.unsaved) {
    anyConflict = anyConflict || r.outcome == RowOutcome::Conflict;
    if (entries.size() < kRowsNamedInSummary) summaries += (summaries.empty() ? "" : "; ") + r.summary;
    entries.push_back(std::move(r.error));
  }
  const std::size_t refused = entries.size();
  if (refused > kRowsNamedInSummary) summaries += "; and " + std::to_string(refused - kRowsNamedInSummary) + " more";
  std::string description =
      rowsSent == 1 ? "The changed row of " + shape.table + " was not saved and still waits to be sent: " + summaries + "."
      : refused == rowsSent
          ? "None of the " + std::to_string(rowsSent) + " changed rows of " + shape.table +
                " was saved; they still wait to be sent: " + summaries + "."
          : std::to_string(refused) + " of " + std::to_string(rowsSent) + " changed rows of " + shape.table +
                " were not saved and still wait to be sent; the other rows were saved: " + summaries + ".";
  connection.Errors().Replace(std::move(entries));
  throw RuntimeError(anyConflict ? ErrorNumber::RowNotLocatable : ErrorNumber::ProviderFailure, std::move(description));
}

}  // namespace data
