/*
 * Copies a query's rows out of SQLite into blocks that another thread collects with Take. The
 * constructor opens a handle, prepares the query, begins a transaction, counts if it can and reads
 * the first block; ReadTheRest then goes on with the same handle on thread_, so the two never use
 * it at once. What the reading itself keeps, such as read_ and failure_, needs no lock, while
 * ready_, ended_ and endFailure_ are shared under mutex_. Fail only notes a failure: the
 * constructor throws it, the thread passes it on through endFailure_.
 */
#include "data/SnapshotReader.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "data/Connection.h"
#include "data/ProviderError.h"
#include "data/RuntimeError.h"
#include "data/ValueCodec.h"

namespace data {

namespace {

std::mutex& ObserverMutex() {
  static std::mutex m;
  return m;
}

std::function<void(std::int64_t)>& Observer() {
  static std::function<void(std::int64_t)> observer;
  return observer;
}

// The observer is copied under the lock and called after its release, so one that itself calls
// SetReadAheadObserver does not deadlock. A copy taken just before a change may still be called
// after it.
void TellObserver(std::int64_t rowsRead) {
  std::function<void(std::int64_t)> observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = Observer();
  }
  if (observer) observer(rowsRead);
}

// The built-in functions whose result may change from one call to the next:
// a query calling one could count otherwise than it reads.
bool GivesChangingResults(std::string_view name) {
  // The name alone decides, whatever the arguments: a date() of a stored column counts as changing
  // too, which costs only the count and the reading ahead.
  static constexpr std::string_view kNames[] = {
      "random",   "randomblob", "changes",   "total_changes", "last_insert_rowid", "date",
      "time",     "datetime",   "julianday", "unixepoch",     "strftime",          "timediff",
      "current_date", "current_time", "current_timestamp"};
  for (std::string_view n : kNames)
    if (n == name) return true;
  return false;
}

// An authorizer that refuses nothing and only listens while SQLite compiles the query. It also
// hears of functions called inside a view, which the query's own text would not show.
int NoteChangingFunctions(void* changing, int action, const char*, const char* function, const char*, const char*) {
  if (action == SQLITE_FUNCTION && function && GivesChangingResults(function)) *static_cast<bool*>(changing) = true;
  return SQLITE_OK;
}

// The statement's own text without the semicolon and blanks after it, to be
// counted as a subquery.
std::string StatementText(sqlite3_stmt* stmt) {
  // SQLite keeps here the text of the one statement it compiled, so anything that follows that
  // statement in the source stays out of the count.
  std::string_view text = sqlite3_sql(stmt);
  while (!text.empty() && (text.back() == ';' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n'))
    text.remove_suffix(1);
  return std::string(text);
}

// While counting, the file is mapped rather than read page by page, which
// counts a large table in a fraction of the time; the mapping is let go of
// before the rows are read, so it never adds to the memory the rows take.
constexpr const char* kMapForCounting = "PRAGMA mmap_size = 2147418112";
constexpr const char* kStopMapping = "PRAGMA mmap_size = 0";
// Counted in instructions of SQLite's virtual machine, not in rows. A larger number makes the
// destructor wait longer for a reading to stop.
constexpr int kStepsBetweenStopChecks = 4096;

void PutColumn(RowBlock& block, sqlite3_stmt* stmt, int index, const ColumnInfo& column) {
  // As ReadColumnValue reads a value, without making one: text goes from the engine straight into the block.
  sqlite3_value* v = sqlite3_column_value(stmt, index);
  // The type is asked for before the value is fetched, since fetching may convert the value and
  // leave its type undefined.
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: block.PutNull(); return;
    case SQLITE_INTEGER: {
      const sqlite3_int64 n = sqlite3_value_int64(v);
      // Only 0 and 1 become Booleans; a 2 or -1 stored in such a column stays an integer, so the
      // value is not lost.
      if (column.kind == ColumnKind::Boolean && (n == 0 || n == 1)) block.PutBoolean(n == 1);
      else block.PutInteger(n);
      return;
    }
    case SQLITE_FLOAT: block.PutDouble(sqlite3_value_double(v)); return;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      // The length is asked for after the text, so that it counts the bytes of the UTF-8 form even
      // when the database stores UTF-16.
      const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
      DateTime d;
      // Text that ReadCanonicalDate does not accept stays text, exactly as stored.
      if (column.kind == ColumnKind::Date && ReadCanonicalDate(text, column.dateWithTime, d)) block.PutDate(d);
      else block.PutText(text.data(), text.size());
      return;
    }
    default: {  // a blob: held as its bytes
      // SQLite gives a null pointer for a blob of no bytes, hence the empty text in its place.
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      block.PutText(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
      return;
    }
  }
}

}  // namespace

void SetReadAheadObserver(std::function<void(std::int64_t rowsRead)> observer) {
  std::lock_guard lock(ObserverMutex());
  Observer() = std::move(observer);
}

// Unlike sqlite3_close, this does not refuse while a statement is still open but puts the closing
// off until the last one is finalized.
void SnapshotReader::CloseHandle::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void SnapshotReader::FinalizeStatement::operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }

SnapshotReader::SnapshotReader(Connection& connection, std::shared_ptr<const QueryShape> shape)
    : shape_(std::move(shape)) {
  OpenHandle(connection);
  const bool countable = PrepareQuery(connection);
  if (countable) sqlite3_exec(db_.get(), kMapForCounting, nullptr, nullptr, nullptr);
  // A plain BEGIN takes no snapshot yet: the first statement that reads does. The count therefore
  // has to run after it, to see the same rows as the reading.
  if (sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) FailToOpen(connection, "");
  if (countable) Count(connection);
  // With fewer than three blocks' worth of rows, the last two blocks could overlap the first one,
  // which is read from the start below.
  if (count_ >= static_cast<std::int64_t>(3 * RowBlock::kRows)) PrepareTailFirst();

  const std::size_t columns = shape_->columns.size();
  RowBlock block(columns);
  bool more = ReadBlock(block);
  if (count_ < 0) {  // not counted: every row is read now, and the rows read are the count
    while (more) {
      // The loop runs only after a full block, so read_ is at least 1 and read_ - 1 is that
      // block's last row. With blocks of 100 rows, 200 rows read give index 1.
      HandOver(static_cast<std::size_t>(read_ - 1) / RowBlock::kRows, std::move(block));
      block = RowBlock(columns, blockBytes_);
      more = ReadBlock(block);
    }
    if (failure_.empty()) count_ = read_;
  } else if (more && read_ == count_) {
    // The first block held exactly the counted rows, and only one more step can tell that none
    // follow. No row is ever put into this second block.
    RowBlock after(columns);
    more = ReadBlock(after);  // meets the end, or finds the count wrong
  }
  // The thread has not been started yet, so throwing here only has to release the statements and
  // the handle, which their owners do.
  if (!failure_.empty()) FailToOpen(connection, failure_);
  if (block.Rows() > 0) HandOver(static_cast<std::size_t>(read_ - 1) / RowBlock::kRows, std::move(block));
  if (!more) {
    EndReading();
    ended_ = true;
    return;
  }
  // Started last, when the constructor is done with the handle and the reading's fields. From here
  // on count_ no longer changes, so RowCount needs no lock.
  thread_ = std::thread([this] { ReadTheRest(); });
}

SnapshotReader::~SnapshotReader() {
  // Set before the join: the progress handler sees it and interrupts the running step. Otherwise
  // the join would wait until every row is read.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SnapshotReader::OpenHandle(Connection& connection) {
  sqlite3* raw = nullptr;
  // Without the flag to create, a file that is gone is a failure and not a new empty database.
  // SQLite's own locking is left out because one thread at a time uses the handle.
  const int rc =
      sqlite3_open_v2(connection.DataSource().c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owned before the result is looked at, since SQLite usually gives a handle even when opening
  // fails, and it must be closed.
  db_.reset(raw);
  if (rc != SQLITE_OK)
    ThrowProviderFailure(connection, raw ? sqlite3_extended_errcode(raw) : rc, ErrorNumber::ProviderFailure,
                         "The database file \"" + connection.DataSource() + "\" cannot be opened for reading: " +
                             EngineMessage(raw) + ".");
  // The handle must be on the connection's own file, not on one put in its place since.
  connection.RequireFileStillInPlace();
  sqlite3_extended_result_codes(raw, 1);
  sqlite3_busy_timeout(raw, connection.BusyTimeout());
  // The handle keeps this pointer, so the object must stay where it is until the handle is closed.
  sqlite3_progress_handler(raw, kStepsBetweenStopChecks, &SnapshotReader::StopRequested, this);
  sqlite3_exec(raw, "PRAGMA query_only = ON", nullptr, nullptr, nullptr);
}

bool SnapshotReader::PrepareQuery(Connection& connection) {
  bool changing = false;
  sqlite3_set_authorizer(db_.get(), NoteChangingFunctions, &changing);
  sqlite3_stmt* raw = nullptr;
  const std::string& source = shape_->source;
  const int rc = sqlite3_prepare_v2(db_.get(), source.c_str(), static_cast<int>(source.size()), &raw, nullptr);
  // Taken off at once, because the authorizer holds a pointer to the local flag.
  sqlite3_set_authorizer(db_.get(), nullptr, nullptr);
  query_.reset(raw);
  // SQLite reports success but gives no statement for a text of nothing but blanks or comments;
  // that counts as a failure too.
  if (rc != SQLITE_OK || !raw) FailToOpen(connection, "");
  return !changing;
}

void SnapshotReader::Count(Connection& connection) {
  // The line break before the closing parenthesis ends a "--" comment at the end of the query,
  // which would otherwise swallow the parenthesis.
  const std::string sql = "SELECT count(*) FROM (\n" + StatementText(query_.get()) + "\n)";
  sqlite3_stmt* raw = nullptr;
  // Some queries cannot be counted as a subquery (a PRAGMA); they are read whole instead.
  if (sqlite3_prepare_v2(db_.get(), sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) {
    sqlite3_finalize(raw);
    sqlite3_exec(db_.get(), kStopMapping, nullptr, nullptr, nullptr);
    return;
  }
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> count(raw);
  const int rc = sqlite3_step(raw);
  // A count(*) without grouping gives one row even over no rows, so any other result is a failure,
  // such as a lock held past the busy timeout.
  if (rc != SQLITE_ROW) FailToOpen(connection, "");
  count_ = sqlite3_column_int64(raw, 0);
  // Finalized before the mapping is dropped, so that the statement no longer stands on mapped
  // pages.
  count.reset();
  sqlite3_exec(db_.get(), kStopMapping, nullptr, nullptr, nullptr);
}

namespace {

// A whole table, read in the order of its rows, by a name given plainly.
std::string TableReadWhole(const std::string& source) {
  // Gives the table's name, or an empty string for any other form of query. "SELECT * FROM t_1 ;"
  // gives t_1; a quoted name, a schema prefix, an alias or a WHERE gives nothing.
  std::string_view s = source;
  auto skipBlanks = [&] {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  };
  auto word = [&](std::string_view w) {
    skipBlanks();
    if (s.size() < w.size()) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so `w` must be given in small
    // letters.
    for (std::size_t i = 0; i < w.size(); ++i)
      if ((s[i] | 0x20) != w[i]) return false;
    s.remove_prefix(w.size());
    return true;
  };
  if (!word("select") || (skipBlanks(), s.empty() || s.front() != '*')) return "";
  s.remove_prefix(1);
  if (!word("from")) return "";
  skipBlanks();
  std::size_t n = 0;
  while (n < s.size() && (std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_')) ++n;
  if (n == 0 || std::isdigit(static_cast<unsigned char>(s[0]))) return "";
  const std::string table(s.substr(0, n));
  s.remove_prefix(n);
  while (!s.empty() && (s.back() == ';' || s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  skipBlanks();
  return s.empty() ? table : "";
}

// The table's own row number under a name that none of its columns takes.
const char* RowNumberName(const QueryShape& shape) {
  // A column called rowid hides the row number under that name, and ordering by it would give
  // another order. With all three names taken, the table is read from the start alone.
  for (const char* name : {"_rowid_", "rowid", "oid"})
    if (shape.ColumnIndex(name) < 0) return name;
  return nullptr;
}

}  // namespace

void SnapshotReader::PrepareTailFirst() {
  const std::string table = TableReadWhole(shape_->source);
  const char* rowNumber = RowNumberName(*shape_);
  if (table.empty() || !rowNumber) return;
  // With blocks of 100 rows and a count of 350, lastBlock is 3 and tailStart 200, so the tail
  // reads 150 rows, 200 to 349, and query_ stops at 200.
  const std::int64_t lastBlock = (count_ - 1) / static_cast<std::int64_t>(RowBlock::kRows);
  const std::int64_t tailStart = (lastBlock - 1) * static_cast<std::int64_t>(RowBlock::kRows);
  // The forward reading is ordered as well: both directions must number the rows alike, or a row
  // could come twice or not at all where they meet.
  const std::string ordered = "SELECT * FROM " + table + " ORDER BY " + rowNumber;
  const std::string lastFirst = ordered + " DESC LIMIT " + std::to_string(count_ - tailStart);
  sqlite3_stmt* forward = nullptr;
  sqlite3_stmt* backward = nullptr;
  // A view or a table without row numbers has no such order: it is read from the start alone.
  const bool prepared =
      sqlite3_prepare_v2(db_.get(), ordered.c_str(), -1, &forward, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_.get(), lastFirst.c_str(), -1, &backward, nullptr) == SQLITE_OK &&
      sqlite3_column_count(forward) == sqlite3_column_count(query_.get());
  if (!prepared) {
    // Finalizing null does nothing, so this also covers a statement that was never prepared.
    // query_ stays as it was.
    sqlite3_finalize(forward);
    sqlite3_finalize(backward);
    return;
  }
  query_.reset(forward);
  tail_.reset(backward);
  tailStart_ = tailStart;
}

void SnapshotReader::PutRow(RowBlock& block, sqlite3_stmt* stmt) {
  const auto& columns = shape_->columns;
  for (std::size_t c = 0; c < columns.size(); ++c) PutColumn(block, stmt, static_cast<int>(c), columns[c]);
  block.EndRow();
}

bool SnapshotReader::ReadBlock(RowBlock& block) {
  const auto& columns = shape_->columns;
  const int n = static_cast<int>(columns.size());
  sqlite3_stmt* stmt = query_.get();
  while (!block.Full()) {
    // Checked before the step, so that the first row of the tail is not read a second time.
    if (tailStart_ >= 0 && read_ == tailStart_) return false;  // the rest is the tail's
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
      // The rows ended before the count was reached. Leaving the loop with the block not full
      // leads to the failure at the end.
      if (count_ >= 0 && read_ != count_) break;
      return false;
    }
    if (rc != SQLITE_ROW) {
      const int code = sqlite3_extended_errcode(db_.get());
      const std::string engine = EngineMessage(db_.get());
      // A table renamed or dropped by another program since the query was prepared.
      const bool noTable = engine.rfind("no such table", 0) == 0;
      if (stop_) Fail("the reading was stopped");
      else Fail("reading " + shape_->source + " in \"" + sqlite3_db_filename(db_.get(), "main") + "\" failed: " +
                    FailureInPlainWords(code, engine) + ".",
                code, noTable ? ErrorNumber::TableNotFound : ErrorNumber::ProviderFailure);
      return false;
    }
    // The step has just given a row beyond the count.
    if (count_ >= 0 && read_ == count_) break;
    // SQLite prepares a statement anew when the schema has changed since, and a `*` may then stand
    // for other columns. Looking once is enough, as the open transaction keeps the schema still
    // afterwards.
    if (read_ == 0 && sqlite3_column_count(stmt) != n) {
      Fail("The query " + shape_->source + " changed its columns while it was being opened; open it again.");
      return false;
    }
    PutRow(block, stmt);
    ++read_;
  }
  // Each `break` above leaves a block that is not full, so a full one means that the loop ended as
  // it should.
  if (block.Full()) return true;
  Fail("The query " + shape_->source + " gave another number of rows when read than when counted (" +
       std::to_string(count_) + "), so its rows are not one snapshot; open it again.");
  return false;
}

// The last two blocks, last row first, each turned round once full.
void SnapshotReader::ReadTail() {
  constexpr auto kRows = static_cast<std::int64_t>(RowBlock::kRows);
  // Dividing and multiplying rounds down to the start of a block. With blocks of 100 rows and a
  // count of 350, `first` is 300 for 50 rows, then 200 for 100 rows.
  for (std::int64_t first = (count_ - 1) / kRows * kRows; first >= tailStart_ && failure_.empty(); first -= kRows) {
    RowBlock block(shape_->columns.size(), blockBytes_ + blockBytes_ / 32);
    const std::int64_t rows = std::min(count_, first + kRows) - first;
    for (std::int64_t i = 0; i < rows; ++i) {
      const int rc = sqlite3_step(tail_.get());
      if (rc == SQLITE_ROW) {
        PutRow(block, tail_.get());
        continue;
      }
      if (rc == SQLITE_DONE)
        Fail("The table of " + shape_->source + " gave fewer rows when read from its end than when counted (" +
             std::to_string(count_) + "); open it again.");
      else
        Fail("reading " + shape_->source + " failed: " +
                 FailureInPlainWords(sqlite3_extended_errcode(db_.get()), EngineMessage(db_.get())) + ".",
             sqlite3_extended_errcode(db_.get()));
      return;
    }
    // The rows came as 349 down to 300 in that example; a block must hold them in ascending order.
    block.ReverseRows();
    HandOver(static_cast<std::size_t>(first / kRows), std::move(block));
  }
  tail_.reset();
}

void SnapshotReader::ReadTheRest() {
  const std::size_t columns = shape_->columns.size();
  try {
    if (tail_) {
      ReadTail();
      // read_ counts only the rows read from the start, so the rows of the tail are not in this
      // number.
      TellObserver(read_);
    }
    bool more = failure_.empty();
    while (more) {
      // Taken before reading, while read_ still stands at the first row of the block.
      const auto index = static_cast<std::size_t>(read_) / RowBlock::kRows;
      RowBlock block(columns, blockBytes_ + blockBytes_ / 32);
      more = ReadBlock(block);
      // Empty when the previous block ended right where the tail begins. Rows read before a
      // failure are still handed over.
      if (block.Rows() > 0) HandOver(index, std::move(block));
      TellObserver(read_);
    }
  } catch (const std::exception& e) {
    // An exception that left the thread's function would end the whole program.
    Fail(e.what());
  }
  // Done before the end is announced, so whoever learns of it from Take finds the transaction over
  // and the handle closed.
  EndReading();
  std::lock_guard lock(mutex_);
  ended_ = true;
  endFailure_ = failure_;
  arrived_.notify_all();
}

void SnapshotReader::EndReading() noexcept {
  // The statements go first: while one is open, the closing of the handle would be put off.
  tail_.reset();
  query_.reset();
  if (db_) sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
  db_.reset();
}

void SnapshotReader::HandOver(std::size_t index, RowBlock block) {
  // Trimmed before it is measured, so that the next block is sized by what this one really held.
  block.Trim();
  blockBytes_ = block.Bytes();
  std::lock_guard lock(mutex_);
  ready_.push_back(Placed{index, std::move(block)});
  arrived_.notify_all();
}

void SnapshotReader::Fail(const std::string& why, int engineCode, std::int32_t number) {
  if (!failure_.empty()) return;
  failure_ = why;
  failureCode_ = engineCode;
  failureNumber_ = number;
}

void SnapshotReader::FailToOpen(Connection& connection, const std::string& what) {
  // An empty `what` means that the failure is still the handle's last error, so such a call must
  // directly follow the SQLite call that failed.
  if (!what.empty()) ThrowProviderFailure(connection, failureCode_, failureNumber_, what);
  const int code = sqlite3_extended_errcode(db_.get());
  const std::string engine = EngineMessage(db_.get());
  // A table renamed or dropped by another program since the query was prepared.
  const bool noTable = engine.rfind("no such table", 0) == 0;
  ThrowProviderFailure(connection, code, noTable ? ErrorNumber::TableNotFound : ErrorNumber::ProviderFailure,
                       "reading " + shape_->source + " in \"" + connection.DataSource() +
                           "\" failed: " + FailureInPlainWords(code, engine) + ".");
}

SnapshotReader::Delivery SnapshotReader::Take(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) arrived_.wait(lock, [&] { return !ready_.empty() || ended_; });
  Delivery delivery;
  delivery.blocks.reserve(ready_.size());
  // Blocks come in the order they were read, in which the tail precedes the middle: the caller
  // must place each by its index.
  for (Placed& b : ready_) delivery.blocks.push_back(std::move(b));
  ready_.clear();
  delivery.ended = ended_;
  delivery.failure = endFailure_;
  lock.unlock();
  // The wait is short, as announcing the end is the thread's last act. Later calls return at once
  // with no blocks and the same end and failure.
  if (delivery.ended && thread_.joinable()) thread_.join();
  return delivery;
}

int SnapshotReader::StopRequested(void* self) noexcept {
  // SQLite calls this during a step, and 1 makes that step fail as interrupted. Relaxed order is
  // enough, since no other data hangs on the flag.
  return static_cast<SnapshotReader*>(self)->stop_.load(std::memory_order_relaxed) ? 1 : 0;
}

}  // namespace data
