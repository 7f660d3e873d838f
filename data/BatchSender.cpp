/*
 * Sends a recordset's waiting changes to one SQLite table in a single transaction. Send takes the
 * write lock, gives each change to SendOne, which runs an insert, or an update or delete whose
 * WHERE demands values as first read, and then commits the rows that went through. A row that
 * conflicts or breaks a constraint comes back as an unsaved SentRow beside the saved ones, whereas
 * a failure of the database itself throws and rolls everything back. ReportRefusedRows turns the
 * unsaved rows into one error. Statements are cached by the columns they touch, so rows of one
 * pattern share a statement.
 */
#include "data/BatchSender.h"

#include <sqlite3.h>

#include "data/Connection.h"
#include "data/ProviderError.h"
#include "data/QuotedForMessage.h"
#include "data/RuntimeError.h"
#include "data/TextForm.h"
#include "data/ValueCodec.h"

namespace data {

namespace {

// Negative, so that they cannot clash with SQLite's result codes, which travel in the same int and
// are zero or more.
constexpr int kSaved = -1;
constexpr int kConflict = -2;

bool IsOneRowsRefusal(int code) {
  // The low byte of an extended code is its primary code: SQLITE_CONSTRAINT_UNIQUE, 2067, gives
  // 19, SQLITE_CONSTRAINT. A code outside this list, such as a full disk, concerns more than the
  // row and ends the whole send.
  switch (code & 0xFF) {
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return true;
    default: return false;
  }
}

// Rolls the transaction back unless it was committed: a send that fails
// part-way leaves the file as it was.
class Transaction {
 public:
  explicit Transaction(sqlite3* db) : db_(db) {}
  ~Transaction() {
    // When SQLite has already ended the transaction itself, autocommit is on again and a ROLLBACK
    // would only fail.
    if (!committed_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Committed() noexcept { committed_ = true; }

 private:
  sqlite3* db_;
  bool committed_ = false;
};

std::string AfterLastDot(const std::string& s) {
  // SQLite puts the column last in its message, so "UNIQUE constraint failed: Customer.Email"
  // gives Email.
  const std::size_t dot = s.rfind('.');
  return dot == std::string::npos ? s : s.substr(dot + 1);
}

std::string ValueForMessage(const Value& v) {
  if (v.IsNull() || v.IsEmpty()) return "Null";
  if (v.kind() == Value::Kind::Text) return QuotedForMessage(v.AsText());
  return ToText(v, TextForm::C());
}

// "column IS ?n", comparing exactly. The column's own collation (NOCASE,
// RTRIM) would take 'MILAN' for the 'Milan' that was read; the first term
// keeps the column's index usable, the second makes the match exact.
std::string IsExactly(const std::string& column, int index) {
  // IS, unlike =, also matches a Null that was read with a NULL in the table. Both terms use the
  // same numbered parameter, so one bind serves them and callers move the index on by one.
  const std::string parameter = "?" + std::to_string(index);
  return column + " IS " + parameter + " AND " + column + " COLLATE BINARY IS " + parameter;
}

}  // namespace

BatchSender::BatchSender(Connection& connection, const QueryShape& shape)
    : connection_(connection), shape_(shape), table_(QuoteIdentifier(shape.table)) {}

std::string BatchSender::Column(std::size_t c) const { return QuoteIdentifier(shape_.columns[c].originColumn); }

// The values bound are the recordset's own, which stay unchanged while the
// rows are sent, so text is bound without a copy; every statement is reset
// before the send returns.
void BatchSender::Bind(Statement& s, int& index, const Value& v, std::size_t column) {
  // The index moves on with each value, so callers must bind in the order in which the SQL gave
  // out its numbers.
  s.Bind(index++, v, &shape_.columns[column], true);
}

template <class BuildSql>
Statement& BatchSender::Cached(const std::string& key, BuildSql&& buildSql) {
  // The SQL is built only when the key is new, so the key must tell apart all statements whose
  // text differs. The reset matters because SQLite refuses to bind to a statement that is still
  // part-way through its rows.
  auto it = statements_.find(key);
  if (it == statements_.end())
    it = statements_.emplace(key, Statement(connection_, buildSql(), "Sending the changes to " + shape_.table)).first;
  it->second.Reset();
  return it->second;
}

int BatchSender::StepOnce(Statement& statement) {
  const int rc = statement.StepCode();
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return rc;
  // Code and message are taken before anything else runs, as the connection keeps only its latest
  // error.
  const int code = sqlite3_extended_errcode(connection_.Handle());
  lastEngineMessage_ = EngineMessage(connection_.Handle());
  statement.Reset();
  return code;
}

void BatchSender::Execute(Statement& statement) {
  statement.Reset();
  if (statement.Step()) statement.Reset();
}

std::string BatchSender::KeyCondition(int& index) const {
  // The caller's index goes on from the last key column: with two key columns and an index of 3,
  // the condition uses ?3 and ?4 and leaves 5.
  std::string where;
  for (int k : shape_.keyColumns) {
    where += (where.empty() ? "" : " AND ") + IsExactly(Column(static_cast<std::size_t>(k)), index++);
  }
  return where;
}

std::string BatchSender::RowName(const PendingChange& change) const {
  // A new row was never read, so it is named by the values it is to get. Key columns still Empty
  // are left out; when none remains, the text is just "the new row".
  const Value* values = change.kind == PendingChange::Kind::Insert ? change.now : change.read;
  std::string key;
  for (int k : shape_.keyColumns) {
    const Value& v = values[k];
    if (v.IsEmpty()) continue;
    key += (key.empty() ? "" : ", ") + shape_.columns[static_cast<std::size_t>(k)].name + " " + ValueForMessage(v);
  }
  if (change.kind == PendingChange::Kind::Insert) return key.empty() ? "the new row" : "the new row " + key;
  return "the row " + key;
}

std::string BatchSender::RefusalReason(int code, const std::string& engine) const {
  switch (code) {
    case SQLITE_CONSTRAINT_NOTNULL:
      return "the field \"" + AfterLastDot(engine) + "\" is required and was left empty";
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
      return "the value of \"" + AfterLastDot(engine) + "\" is already used by another row";
    case SQLITE_CONSTRAINT_FOREIGNKEY:
      return "rows of another table refer to it, or it refers to a row that does not exist";
    case SQLITE_CONSTRAINT_CHECK: return "a value breaks a rule of the table (" + engine + ")";
    default: break;
  }
  if ((code & 0xFF) == SQLITE_TOOBIG) return "a value is too large for the database";
  return "the database refused it (" + engine + ")";
}

int BatchSender::RunUpdate(const PendingChange& change) {
  const std::size_t n = shape_.columns.size();
  // One mark per column, used as the cache key too. With columns a, b, c, key a and only b
  // changed, the mask is "010" and the SQL sets b = ?1 where a is ?2 and b is ?3. The three
  // binding loops below follow that order: new values, key as read, old values.
  std::string changed(n, '0');
  for (std::size_t c = 0; c < n; ++c)
    if (!(change.now[c] == change.read[c])) changed[c] = '1';
  // Nothing differs from what was read, so no statement runs and the row counts as saved.
  if (changed.find('1') == std::string::npos) return kSaved;
  Statement& s = Cached("U" + changed, [&] {
    std::string set, check;
    int index = 1;
    for (std::size_t c = 0; c < n; ++c)
      if (changed[c] == '1') set += (set.empty() ? "" : ", ") + Column(c) + " = ?" + std::to_string(index++);
    std::string where = KeyCondition(index);
    // Only the changed columns are compared with what was read. Another user's change to a
    // different column therefore causes no conflict, and both changes stay.
    for (std::size_t c = 0; c < n; ++c)
      if (changed[c] == '1') where += " AND " + IsExactly(Column(c), index++);
    return "UPDATE " + table_ + " SET " + set + " WHERE " + where;
  });
  int index = 1;
  for (std::size_t c = 0; c < n; ++c)
    if (changed[c] == '1') Bind(s, index, change.now[c], c);
  for (int k : shape_.keyColumns) Bind(s, index, change.read[k], static_cast<std::size_t>(k));
  for (std::size_t c = 0; c < n; ++c)
    if (changed[c] == '1') Bind(s, index, change.read[c], c);
  const int rc = StepOnce(s);
  if (rc != SQLITE_DONE) return rc;
  // No match means the row was altered or deleted since it was read. More than one match, possible
  // with a Null in the key, is a conflict as well, and the savepoint taken in Send undoes it.
  return sqlite3_changes(connection_.Handle()) == 1 ? kSaved : kConflict;
}

int BatchSender::RunDelete(const PendingChange& change) {
  const std::size_t n = shape_.columns.size();
  // Unlike an update, a delete compares all columns of the shape, so a change by someone else to
  // one of them stops it. The text is the same for each row, so one key is enough.
  Statement& s = Cached("D", [&] {
    std::string where;
    for (std::size_t c = 0; c < n; ++c)
      where += (where.empty() ? "" : " AND ") + IsExactly(Column(c), static_cast<int>(c + 1));
    return "DELETE FROM " + table_ + " WHERE " + where;
  });
  int index = 1;
  for (std::size_t c = 0; c < n; ++c) Bind(s, index, change.read[c], c);
  const int rc = StepOnce(s);
  if (rc != SQLITE_DONE) return rc;
  return sqlite3_changes(connection_.Handle()) == 1 ? kSaved : kConflict;
}

int BatchSender::RunInsert(const PendingChange& change, SentRow& result) {
  const std::size_t n = shape_.columns.size();
  // Empty columns are left out so that the database fills in its defaults and assigned key; a Null
  // is sent as a value. With the first of three columns Empty the mask is "011", and the two
  // others take ?1 and ?2.
  std::string given(n, '0');
  for (std::size_t c = 0; c < n; ++c)
    if (!change.now[c].IsEmpty()) given[c] = '1';
  Statement& s = Cached("I" + given, [&] {
    // SQL has no insert with an empty column list, so a row with nothing given needs this form.
    if (given.find('1') == std::string::npos) return "INSERT INTO " + table_ + " DEFAULT VALUES";
    std::string names, marks;
    int index = 1;
    for (std::size_t c = 0; c < n; ++c)
      if (given[c] == '1') {
        names += (names.empty() ? "" : ", ") + Column(c);
        marks += (marks.empty() ? "?" : ", ?") + std::to_string(index++);
      }
    return "INSERT INTO " + table_ + " (" + names + ") VALUES (" + marks + ")";
  });
  int index = 1;
  for (std::size_t c = 0; c < n; ++c)
    if (given[c] == '1') Bind(s, index, change.now[c], c);
  const int rc = StepOnce(s);
  if (rc != SQLITE_DONE) return rc;
  result.stored = ReadBackInserted(change);
  return kSaved;
}

// The new row as the database holds it, with its assigned key and defaults.
std::vector<Value> BatchSender::ReadBackInserted(const PendingChange& change) {
  const std::size_t n = shape_.columns.size();
  // A key given in full finds the row by itself; if part of it was Empty, the database assigned
  // that part and the last rowid leads to the row.
  bool keyGiven = true;
  for (int k : shape_.keyColumns) keyGiven = keyGiven && !change.now[k].IsEmpty();
  const sqlite3_int64 rowid = sqlite3_last_insert_rowid(connection_.Handle());
  Statement& s = Cached(keyGiven ? "RK" : "RR", [&] {
    std::string names;
    for (std::size_t c = 0; c < n; ++c) names += (names.empty() ? "" : ", ") + Column(c);
    int index = 1;
    return "SELECT " + names + " FROM " + table_ + " WHERE " + (keyGiven ? KeyCondition(index) : "_rowid_ = ?1");
  });
  int index = 1;
  if (keyGiven) {
    for (int k : shape_.keyColumns) Bind(s, index, change.now[k], static_cast<std::size_t>(k));
  } else if (sqlite3_bind_int64(s.get(), 1, rowid) != SQLITE_OK) {
    s.Fail(sqlite3_extended_errcode(connection_.Handle()));
  }
  // Starts from the values sent, which stand if the row is not found. Whatever is still Empty
  // after that becomes Null.
  std::vector<Value> stored(change.now, change.now + n);
  if (s.Step())
    for (std::size_t c = 0; c < n; ++c) stored[c] = ReadColumnValue(s.get(), static_cast<int>(c), shape_.columns[c]);
  for (Value& v : stored)
    if (v.IsEmpty()) v = Value::Null();
  s.Reset();
  return stored;
}

bool BatchSender::RowStillExists(const PendingChange& change) {
  // Looks by key alone, so a row whose key was changed by someone else also counts as deleted in
  // the message.
  Statement& s = Cached("E", [&] {
    int index = 1;
    return "SELECT 1 FROM " + table_ + " WHERE " + KeyCondition(index);
  });
  int index = 1;
  for (int k : shape_.keyColumns) Bind(s, index, change.read[k], static_cast<std::size_t>(k));
  const bool exists = s.Step();
  s.Reset();
  return exists;
}

SentRow BatchSender::SendOne(const PendingChange& change) {
  SentRow result;
  result.row = change.row;
  result.kind = change.kind;
  int rc = kSaved;
  switch (change.kind) {
    case PendingChange::Kind::Update: rc = RunUpdate(change); break;
    case PendingChange::Kind::Delete: rc = RunDelete(change); break;
    case PendingChange::Kind::Insert: rc = RunInsert(change, result); break;
  }
  if (rc == kSaved) {
    result.saved = true;
    return result;
  }
  const std::string row = RowName(change);
  if (rc == kConflict) {
    result.conflict = true;
    const bool exists = RowStillExists(change);
    result.summary = row + (exists ? " was changed by another user after it was read"
                                   : " was deleted by another user after it was read");
    // The native code is SQLITE_OK because the engine reported no error; the statement ran but did
    // not match exactly one row.
    result.error = ProviderErrorEntry(SQLITE_OK, ErrorNumber::RowNotLocatable,
                                      "The row cannot be located for updating in " + shape_.table + ": " +
                                          result.summary + ". Its change was not saved and still waits.");
    return result;
  }
  const std::string engine = lastEngineMessage_;
  // Throwing here leaves Send before its commit, so the rows already sent are rolled back too.
  if (!IsOneRowsRefusal(rc))
    ThrowProviderFailure(connection_, rc, ErrorNumber::ProviderFailure,
                         "Sending the changes to " + shape_.table + " in \"" + connection_.DataSource() +
                             "\" failed (" + engine + "); nothing was saved and every change still waits.");
  result.summary = row + " was refused: " + RefusalReason(rc, engine);
  result.error = ProviderErrorEntry(rc, ErrorNumber::ProviderFailure,
                                    shape_.table + ": " + result.summary + ". Its change was not saved and still waits.");
  return result;
}

// Each row is sent by one statement, and SQLite undoes a statement that fails
// on a constraint as a whole, so the row is rolled back alone. Only a trigger
// (which may RAISE(FAIL) after work of its own) or a constraint declared ON
// CONFLICT FAIL can leave part of a failed statement behind; rows of such a
// table get a savepoint each. A trigger names its table in any case of
// letters, as SQLite compares names.
bool BatchSender::StatementsMayLeavePartialWork() {
  Statement s(connection_,
              "SELECT count(*) FROM sqlite_schema WHERE tbl_name = ?1 COLLATE NOCASE AND "
              "(type = 'trigger' OR (type = 'table' AND upper(sql) LIKE '%CONFLICT%'))",
              "Sending the changes to " + shape_.table);
  if (sqlite3_bind_text(s.get(), 1, shape_.table.c_str(), -1, SQLITE_TRANSIENT) != SQLITE_OK)
    s.Fail(sqlite3_extended_errcode(connection_.Handle()));
  // No answer counts as yes. The LIKE also matches the word inside a name or comment, which costs
  // only a savepoint that was not needed.
  return !s.Step() || sqlite3_column_int(s.get(), 0) > 0;
}

bool BatchSender::KeyHasNull(const PendingChange& change) const {
  if (change.kind == PendingChange::Kind::Insert) return false;
  for (int k : shape_.keyColumns)
    if (change.read[k].IsNull() || change.read[k].IsEmpty()) return true;
  return false;
}

std::vector<SentRow> BatchSender::Send(const std::vector<PendingChange>& changes) {
  std::vector<SentRow> sent;
  if (changes.empty()) return sent;
  sqlite3* db = connection_.Handle();
  const std::string sending = "Sending the changes to " + shape_.table;
  const std::string failed = sending + " in \"" + connection_.DataSource() + "\" failed: ";
  const std::string nothingSaved = "; nothing was saved and every change still waits.";
  // Take the write lock before the first row, so no other writer comes between the checks and the commit.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db);
    const bool busy = (code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED;
    ThrowProviderFailure(connection_, code, ErrorNumber::ProviderFailure,
                         failed + (busy ? "the file is in use by another program" : EngineMessage(db)) + nothingSaved);
  }
  Transaction transaction(db);
  Statement savepoint(connection_, "SAVEPOINT tralmona_row", sending);
  Statement release(connection_, "RELEASE tralmona_row", sending);
  Statement rollbackRow(connection_, "ROLLBACK TO tralmona_row", sending);
  sent.reserve(changes.size());
  // Asked once the write lock is held, so no other connection can add a trigger before the rows
  // are sent.
  const bool tableNeedsSavepoints = StatementsMayLeavePartialWork();
  for (const PendingChange& change : changes) {
    // A Null in a key read could match more than one row; the savepoint undoes such a statement.
    const bool ownSavepoint = tableNeedsSavepoints || KeyHasNull(change);
    if (ownSavepoint) Execute(savepoint);
    SentRow result = SendOne(change);
    // A rule of the table (RAISE(ROLLBACK), ON CONFLICT ROLLBACK) may have
    // undone the whole transaction, savepoints and the rows before included.
    if (sqlite3_get_autocommit(db)) {
      const int code = result.saved ? sqlite3_extended_errcode(db) : result.error.NativeError;
      ThrowProviderFailure(connection_, code, ErrorNumber::ProviderFailure,
                           failed + (result.saved ? "the database ended the transaction"
                                                  : result.summary + ", and the database undid the whole send") +
                               nothingSaved);
    }
    if (ownSavepoint) {
      // ROLLBACK TO undoes the row's work but keeps the savepoint open, so the release follows in
      // both cases.
      if (!result.saved) Execute(rollbackRow);
      Execute(release);
    }
    sent.push_back(std::move(result));
  }
  // A commit can still fail, for example on a deferred foreign key. The transaction is not marked
  // committed then, and its destructor rolls back what is left open.
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db);
    ThrowProviderFailure(connection_, code, ErrorNumber::ProviderFailure,
                         failed + "the commit did not happen (" + EngineMessage(db) + ")" + nothingSaved);
  }
  transaction.Committed();
  for (auto& [key, statement] : statements_) statement.Reset();
  return sent;
}

void BatchSender::ReportRefusedRows(Connection& connection, const QueryShape& shape, const std::vector<SentRow>& sent) {
  std::vector<Error> entries;
  std::string summaries;
  bool anyConflict = false;
  for (const SentRow& r : sent) {
    if (r.saved) continue;
    anyConflict = anyConflict || r.conflict;
    // The text names the first three rows only, while the error list gets them all: with 4 refused
    // of 5 it gives three summaries and "; and 1 more".
    if (entries.size() < 3) summaries += (summaries.empty() ? "" : "; ") + r.summary;
    entries.push_back(r.error);
  }
  if (entries.empty()) return;
  const std::size_t refused = entries.size();
  if (refused > 3) summaries += "; and " + std::to_string(refused - 3) + " more";
  std::string description =
      sent.size() == 1 ? "The changed row of " + shape.table + " was not saved and still waits to be sent: " + summaries + "."
      : refused == sent.size()
          ? "None of the " + std::to_string(sent.size()) + " changed rows of " + shape.table +
                " was saved; they still wait to be sent: " + summaries + "."
          : std::to_string(refused) + " of " + std::to_string(sent.size()) + " changed rows of " + shape.table +
                " were not saved and still wait to be sent; the other rows were saved: " + summaries + ".";
  // The list is filled before the throw, so whoever catches the error finds the entries there. One
  // conflict among the refusals is enough to make the whole error RowNotLocatable.
  connection.Errors().Replace(std::move(entries));
  throw RuntimeError(anyConflict ? ErrorNumber::RowNotLocatable : ErrorNumber::ProviderFailure, std::move(description));
}

}  // namespace data
