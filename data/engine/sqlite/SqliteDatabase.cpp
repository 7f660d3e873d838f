#include "data/engine/sqlite/SqliteDatabase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "data/engine/StatementText.h"
#include "data/engine/Told.h"
#include "data/engine/sqlite/SqliteFailure.h"
#include "data/engine/sqlite/SqliteGroupedUpdate.h"
#include "data/engine/sqlite/SqliteRowByRow.h"
#include "data/engine/sqlite/SqliteSendStatements.h"
#include "data/engine/sqlite/SqliteStatement.h"
#include "data/engine/sqlite/TableRulesMemo.h"

namespace data::engine::sqlite {

namespace {

struct CloseDatabase {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

[[noreturn]] void Refuse(int code, std::string why) { throw FailureOf(code, std::move(why)); }

// A database file has a header of this size; SQLite takes a shorter file for an empty database.
constexpr std::uintmax_t kDatabaseHeaderBytes = 100;

// The Data Source must name an existing plain file; SQLite would otherwise
// quietly open a private in-memory or URI database, or create a new file.
void RequirePlainExistingFile(const std::string& path) {
  if (path.empty()) Refuse(SQLITE_CANTOPEN, "The connection string names no Data Source: there is no database file to open.");
  if (path == ":memory:" || StartsWithIgnoringCase(path, "file:"))
    Refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is not the path of a database file.");
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A folder on the way that may not be entered hides the file: that is not "missing".
  if (ec && status.type() != std::filesystem::file_type::not_found)
    Refuse(SQLITE_CANTOPEN, "The database file " + Quoted(path) + " cannot be reached: " + ec.message() + ".");
  if (!std::filesystem::exists(status)) Refuse(SQLITE_CANTOPEN, "The database file " + Quoted(path) + " does not exist.");
  if (std::filesystem::is_directory(status))
    Refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is a folder, not a database file.");
  if (!std::filesystem::is_regular_file(status))
    Refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is not a regular file.");
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size == 0) Refuse(SQLITE_NOTADB, "The file " + Quoted(path) + " is empty; it is not a database.");
  if (!ec && size < kDatabaseHeaderBytes)
    Refuse(SQLITE_NOTADB, "The file " + Quoted(path) + " is not a database: it holds only " + std::to_string(size) +
                              " bytes, fewer than a database file's header.");
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

std::string MessageOf(sqlite3* db) {
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  return message ? message : "unknown failure";
}

// SQLite reads the file only at the first statement: that is where a file
// that is no database, a damaged one or a locked one shows itself.
void Probe(sqlite3* db, const std::string& path, RunObserver* observer) {
  int code = SQLITE_OK;
  for (const char* sql : {"SELECT count(*) FROM sqlite_schema", "PRAGMA foreign_keys = ON", "PRAGMA temp_store = MEMORY"}) {
    try {
      RunTold(observer, RanStatement{sql}, [&]() -> std::int64_t {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return -1;
        code = sqlite3_extended_errcode(db);
        throw FailureOf(code, MessageOf(db));
      });
    } catch (const Failure&) {
      break;
    }
  }
  if (code == SQLITE_OK) return;
  std::string why;
  switch (code & 0xFF) {
    case SQLITE_NOTADB: why = " is not a database"; break;
    case SQLITE_CORRUPT: why = " is damaged"; break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: why = " is locked by another program"; break;
    default: why = " cannot be read"; break;
  }
  Refuse(code, "The file " + Quoted(path) + why + " (" + MessageOf(db) + ").");
}

// SQLite's built-in functions whose result may change from one call to the
// next; the date functions ask for the time when given 'now'.
bool GivesChangingResults(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "random", "randomblob", "changes",  "total_changes", "last_insert_rowid", "date",         "time",
      "datetime", "julianday", "unixepoch", "strftime",     "timediff",          "current_date", "current_time",
      "current_timestamp"};
  return std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// SQLite's reads, noted while a statement is prepared.
int NoteReads(void* context, int action, const char* table, const char* function, const char*,
              const char* viewOrTrigger) {
  auto* reads = static_cast<TablesRead*>(context);
  if (action == SQLITE_READ && table) {
    if (viewOrTrigger) reads->views.insert(viewOrTrigger);
    else reads->tables.insert(table);
  }
  if (action == SQLITE_FUNCTION && function && GivesChangingResults(function)) reads->mayChangeBetweenReadings = true;
  return SQLITE_OK;
}

int StopRequested(void* stop) noexcept {
  return static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed) ? 1 : 0;
}

// While counting, the file is mapped rather than read page by page, which
// counts a large table in a fraction of the time; the mapping is let go of
// before anything else is read, so it never adds to the memory a reader takes.
constexpr const char* kMapForCounting = "PRAGMA mmap_size = 2147418112";
constexpr const char* kStopMapping = "PRAGMA mmap_size = 0";
constexpr int kStepsBetweenStopChecks = 4096;

}  // namespace

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const OpenRequest& request) {
  const std::string& path = request.dataSource;
  RequirePlainExistingFile(path);
  sqlite3* raw = nullptr;
  // One thread uses a connection at a time, so SQLite is asked for no locking of its own per call.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle db(raw);  // closed on every failure below, also when the open itself failed
  if (rc != SQLITE_OK)
    Refuse(raw ? sqlite3_extended_errcode(raw) : rc,
           "The database file " + Quoted(path) + " cannot be opened: " + MessageOf(raw) + ".");
  Check(sqlite3_extended_result_codes(db.get(), 1), db.get());
  Check(sqlite3_busy_timeout(db.get(), request.busyTimeoutMs), db.get());
  if (sqlite3_db_readonly(db.get(), "main") == 1)
    Refuse(SQLITE_READONLY, "The database file " + Quoted(path) + " is read-only; it must be writable.");
  Probe(db.get(), path, request.observer);
  return std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db.release(), path, IdentityOf(path), request.observer));
}

SqliteDatabase::SqliteDatabase(sqlite3* db, std::string path, std::optional<FileIdentity> file,
                               RunObserver* observer) noexcept
    : db_(db), path_(std::move(path)), file_(file), observer_(observer) {}

SqliteDatabase::~SqliteDatabase() {
  sendStatements_.reset();
  savepoint_.reset();
  release_.reset();
  rollbackTo_.reset();
  partialWork_.reset();
  schemaVersion_.reset();
  sqlite3_close_v2(db_);
}

std::string SqliteDatabase::Source() const { return EngineSource(); }

bool SqliteDatabase::HasFeature(Feature feature) const noexcept {
  switch (feature) {
    case Feature::RowNumbers: return true;
    case Feature::CountWhileReading: return true;
  }
  return false;
}

// UPDATE ... FROM came with SQLite 3.33, RETURNING with 3.35.
bool SqliteDatabase::HasGroupedUpdate() const noexcept { return sqlite3_libversion_number() >= 3035000; }

// Rows per group: the engine's fixed cost of a statement is then small
// against its rows; fewer rows would not pay for it. SQLite takes at least
// 999 parameters in a statement, however it was built; each row carries its
// key and each changed column's value now and as read.
std::size_t SqliteDatabase::RowsPerGroup(std::size_t changedColumns) const noexcept {
  constexpr std::size_t kRowsPerGroup = 128, kFewestRowsPerGroup = 64, kMostParameters = 999;
  if (!HasGroupedUpdate()) return 0;
  const std::size_t rows = std::min(kRowsPerGroup, kMostParameters / (1 + 2 * changedColumns));
  return rows >= kFewestRowsPerGroup ? rows : 0;
}

// `IS` compares Null as a value and is found through an index, so a key
// that holds Null is found too; a new row is found by its row number.
std::string SqliteDatabase::StatementText(SendStatement kind, const TableShape& shape, const Columns& columns,
                                          std::size_t rows) {
  static constexpr Spelling kSqlite{" IS ", " IS ", " COLLATE BINARY", "_rowid_"};
  return WriteStatement(kSqlite, kind, shape, columns, rows);
}

// In the order of the table's row number.
std::optional<std::string> SqliteDatabase::WholeTableInOrder(std::string_view query, const TableShape& shape,
                                                             std::int64_t lastRows) const {
  const std::string table = TableReadWhole(query);
  const char* name = RowNumberName(shape);
  if (table.empty() || !name) return std::nullopt;
  return engine::WholeTableInOrder(table, {name}, lastRows > 0, lastRows);
}

// The OFFSET of a statement that reads only the row number steps the table's
// tree from row to row without decoding any, far faster than reading rows.
std::optional<Database::RowSeeking> SqliteDatabase::SeekingInOrder(std::string_view query,
                                                                   const TableShape& shape) const {
  const std::string table = TableReadWhole(query);
  const char* name = RowNumberName(shape);
  if (table.empty() || !name) return std::nullopt;
  return RowSeeking{RowNumberAfter(table, name), RowsFrom(table, name), RowNumberFromEnd(table, name)};
}

const char* SqliteDatabase::RowNumberName(const TableShape& shape) noexcept {
  for (const char* name : {"_rowid_", "rowid", "oid"}) {
    const bool taken = std::any_of(shape.columns.begin(), shape.columns.end(), [&](const ShapeColumn& c) {
      return sqlite3_stricmp(c.shown.c_str(), name) == 0;
    });
    if (!taken) return name;
  }
  return nullptr;
}

void SqliteDatabase::RequireStillInPlace() const {
  if (file_ && IdentityOf(path_) == file_) return;
  Refuse(SQLITE_CANTOPEN, "The database file " + Quoted(path_) +
                              " has been removed or replaced by another file since it was opened, so nothing was read "
                              "from it or sent to it. Close the window and open it again to work with the file now there.");
}

Failure SqliteDatabase::LastFailure() const { return FailureOf(sqlite3_extended_errcode(db_), MessageOf(db_)); }

std::unique_ptr<Statement> SqliteDatabase::Prepare(std::string_view sql, std::string_view* rest, TablesRead* reads) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (reads) sqlite3_set_authorizer(db_, NoteReads, reads);
  const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  if (reads) sqlite3_set_authorizer(db_, nullptr, nullptr);
  auto statement = raw ? std::make_unique<SqliteStatement>(db_, raw) : nullptr;
  Check(rc, db_);
  if (rest) *rest = tail ? sql.substr(static_cast<std::size_t>(tail - sql.data())) : std::string_view();
  return statement;
}

void SqliteDatabase::Exec(const char* sql, Origin origin, bool transaction) {
  RunTold(observer_, RanStatement{sql, origin, transaction}, [&]() -> std::int64_t {
    Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), db_);
    return -1;
  });
}

int SqliteDatabase::ExecQuietly(const char* sql, Origin origin, bool transaction) noexcept {
  int rc = SQLITE_OK;
  try {
    RunTold(observer_, RanStatement{sql, origin, transaction}, [&]() -> std::int64_t {
      rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
      if (rc != SQLITE_OK) throw FailureOf(sqlite3_extended_errcode(db_), MessageOf(db_));
      return -1;
    });
  } catch (...) {
  }
  return rc;
}

void SqliteDatabase::Begin() { Exec("BEGIN IMMEDIATE", Origin::Learner, true); }

void SqliteDatabase::Commit() { Exec("COMMIT", Origin::Learner, true); }

// A reader's transaction is the engine's way of holding one snapshot.
void SqliteDatabase::BeginRead() { Exec("BEGIN", Origin::Engine, true); }

void SqliteDatabase::EndRead() noexcept {
  if (InTransaction()) ExecQuietly("COMMIT", Origin::Engine, true);
}

std::optional<std::int64_t> SqliteDatabase::CountRows(std::string_view query) {
  while (!query.empty() && std::string_view(" \t\r\n;").find(query.back()) != std::string_view::npos)
    query.remove_suffix(1);
  // On lines of their own, so that a comment at the query's end ends there.
  const std::string sql = "SELECT count(*) FROM (\n" + std::string(query) + "\n)";
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return std::nullopt;
  }
  ExecQuietly(kMapForCounting, Origin::Engine, false);
  std::int64_t rows = 0;
  int code = SQLITE_OK;
  std::string message;
  try {
    RunTold(observer_, RanStatement{sql, Origin::Learner}, [&]() -> std::int64_t {
      const int rc = sqlite3_step(raw);
      rows = rc == SQLITE_ROW ? sqlite3_column_int64(raw, 0) : 0;
      if (rc == SQLITE_ROW) return 1;
      code = sqlite3_extended_errcode(db_);
      message = MessageOf(db_);
      throw FailureOf(code, message);
    });
  } catch (const Failure&) {
  }
  sqlite3_finalize(raw);
  ExecQuietly(kStopMapping, Origin::Engine, false);
  if (code != SQLITE_OK) Refuse(code, message);
  return rows;
}

void SqliteDatabase::StopWhen(const std::atomic<bool>* stop) noexcept {
  sqlite3_progress_handler(db_, stop ? kStepsBetweenStopChecks : 0, stop ? StopRequested : nullptr,
                           const_cast<std::atomic<bool>*>(stop));
}

void SqliteDatabase::Rollback() noexcept {
  if (InTransaction()) ExecQuietly("ROLLBACK", Origin::Learner, true);
}

void SqliteDatabase::Run(std::unique_ptr<Statement>& cached, std::string_view sql) {
  if (!cached) cached = Prepare(sql, nullptr, nullptr);
  RunTold(observer_, RanStatement{sql, Origin::Learner, true}, [&]() -> std::int64_t {
    cached->Reset();
    cached->Step();
    cached->Reset();
    return -1;
  });
}

void SqliteDatabase::Savepoint() { Run(savepoint_, "SAVEPOINT tralmona_row"); }
void SqliteDatabase::ReleaseSavepoint() { Run(release_, "RELEASE tralmona_row"); }
void SqliteDatabase::RollbackToSavepoint() { Run(rollbackTo_, "ROLLBACK TO tralmona_row"); }

std::optional<ColumnFacts> SqliteDatabase::FactsOf(const std::string& database, const std::string& table,
                                                    const std::string& column) {
  const char* collation = nullptr;
  int notNull = 0, primaryKey = 0, autoIncrement = 0;
  if (sqlite3_table_column_metadata(db_, database.c_str(), table.c_str(), column.c_str(), nullptr, &collation,
                                    &notNull, &primaryKey, &autoIncrement) != SQLITE_OK)
    return std::nullopt;
  const bool binary = collation && sqlite3_stricmp(collation, "BINARY") == 0;
  return ColumnFacts{notNull != 0, primaryKey != 0, autoIncrement != 0, binary};
}

std::vector<std::string> SqliteDatabase::PrimaryKeyOf(const std::string& table) {
  auto info = Prepare("SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", nullptr, nullptr);
  info->BindText(1, table, TextLifetime::Copied);
  std::vector<std::string> key;
  RunTold(observer_, RanStatement{info->Text(), Origin::Engine, false, {&table, 1}}, [&]() -> std::int64_t {
    while (info->Step()) key.emplace_back(info->Column(0).Bytes());
    return static_cast<std::int64_t>(key.size());
  });
  return key;
}

// Each row is sent by one statement, and SQLite undoes a statement that fails
// on a constraint as a whole. Only a trigger (which may RAISE(FAIL) after
// work of its own) or a constraint declared ON CONFLICT FAIL can leave part
// of a failed statement behind. A trigger names its table in any case of
// letters, as SQLite compares names.
// Asked by every send. Preparing the question costs a learner's short send
// more than its rows do, so the answer is remembered by the file's schema
// version (TableRulesMemo), and the question, once prepared, is kept; SQLite
// prepares a kept statement again by itself when the schema changes.
bool SqliteDatabase::FailedStatementsMayLeaveWork(const std::string& table) {
  std::optional<std::int64_t> version;
  if (file_) {
    if (!schemaVersion_) schemaVersion_ = Prepare("PRAGMA schema_version", nullptr, nullptr);
    schemaVersion_->Reset();
    RunTold(observer_, RanStatement{schemaVersion_->Text(), Origin::Engine}, [&]() -> std::int64_t {
      if (!schemaVersion_->Step()) return 0;
      version = schemaVersion_->Column(0).integer;
      return 1;
    });
    schemaVersion_->Reset();
    if (version)
      if (const std::optional<bool> known = TableRulesMemo::Find(*file_, table, *version)) return *known;
  }
  if (!partialWork_)
    partialWork_ = Prepare(
        "SELECT count(*) FROM sqlite_schema WHERE tbl_name = ?1 COLLATE NOCASE AND "
        "(type = 'trigger' OR (type = 'table' AND upper(sql) LIKE '%CONFLICT%'))",
        nullptr, nullptr);
  partialWork_->Reset();
  partialWork_->BindText(1, table, TextLifetime::Copied);
  bool may = true;
  RunTold(observer_, RanStatement{partialWork_->Text(), Origin::Engine, false, {&table, 1}}, [&]() -> std::int64_t {
    if (!partialWork_->Step()) return 0;
    may = partialWork_->Column(0).integer > 0;
    return 1;
  });
  partialWork_->Reset();  // holds no read of the schema between sends
  if (version) TableRulesMemo::Keep(*file_, table, *version, may);
  return may;
}

// How a send's rows travel on SQLite, whose statements cost no round trip:
// each row in its turn, a long run of alike rows in groups where the
// engine has them and the table allows them.
void SqliteDatabase::SendRows(const TableShape& shape, RowsToSend& rows) {
  SendRow row;
  if (!rows.Next(row)) return;
  bool savepointEach = true;
  try {
    savepointEach = FailedStatementsMayLeaveWork(shape.table);
  } catch (const Failure& failure) {
    throw SendStopped{SendStopped::Why::Step, failure};
  }
  if (!sendStatements_ || !(sentShape_ == shape)) {
    sendStatements_.reset();
    sentShape_ = shape;
    sendStatements_ = std::make_unique<SendStatements>(*this, sentShape_);
  }
  SendStatements& statements = *sendStatements_;
  statements.Serve(rows);
  struct EndOfSend {
    SendStatements& statements;
    ~EndOfSend() { statements.Ended(); }
  } endOfSend{statements};
  RowByRow single(*this, shape, rows, statements, savepointEach);
  if (!GroupedUpdate::MayGroup(*this, shape, savepointEach)) {
    do single.Send(row);
    while (rows.Next(row));
    return;
  }
  GroupedUpdate groups(*this, shape, rows, statements, single);
  do {
    if (groups.Groupable(row)) {
      groups.Hold(row);
    } else {
      groups.SendHeldRowByRow();
      single.Send(row);
    }
  } while (rows.Next(row));
  groups.SendHeldRowByRow();
}

}  // namespace data::engine::sqlite
