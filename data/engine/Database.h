#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/engine/Failure.h"
#include "data/engine/RowSend.h"
#include "data/engine/Statement.h"
#include "data/engine/TableShape.h"

namespace data::engine {

// What the table says of one of its columns.
struct ColumnFacts {
  bool notNull = false;
  bool primaryKey = false;
  bool autoIncrement = false;
  // Whether the column compares text byte for byte (no NOCASE, RTRIM or
  // collation that takes different text for equal).
  bool comparesExactly = false;
};


// The tables a statement reads, and the saved queries (views) through which
// it reads some of them; filled in while the statement is prepared.
struct TablesRead {
  std::set<std::string> tables;
  std::set<std::string> views;
  // It calls a function whose result may change from one call to the next
  // (random numbers, the time now), so two readings may give other rows.
  bool mayChangeBetweenReadings = false;
};

// One open database of one engine: the only way the data layer reaches a
// database. One thread at a time. Every failing call throws engine::Failure.
class Database {
 public:
  virtual ~Database() = default;

  // The engine and its version, e.g. "SQLite 3.40.1".
  virtual std::string Source() const = 0;

  // Where a server's connection really went, as "DBNAME on HOST:PORT" (the
  // address's own parameters may have sent it elsewhere); empty for a file.
  virtual std::string ConnectedPlace() const { return {}; }

  // `query` worded so that, inside a transaction, the rows it reads stay the
  // transaction's until it ends. As it is where a write transaction already
  // holds the whole database.
  virtual std::string LockingRowsRead(std::string_view query) const { return std::string(query); }

  virtual bool HasFeature(Feature feature) const noexcept = 0;

  // The text of one of the statements the layer runs to send rows back or
  // to read rows again, for the table's shape and the columns concerned
  // (see SendStatement), for `rows` rows where the statement takes many.
  virtual std::string StatementFor(SendStatement kind, const TableShape& shape, const Columns& columns = {},
                                   std::size_t rows = 1) const = 0;
  // When `query` reads a whole table and the table has an order of its own
  // (its row numbers, or its key), the query read in that order; with
  // `lastRows` above 0, only that many rows, from the last one back.
  // Nothing otherwise.
  virtual std::optional<std::string> WholeTableInOrder(std::string_view query, const TableShape& shape,
                                                       std::int64_t lastRows) const = 0;
  // For a whole table read in the order of its row numbers, the statements
  // that reach a row far into that order without reading the rows before it.
  struct RowSeeking {
    // ?1 a row number, ?2 n: the row number n rows after the first row at or
    // after ?1 (stepping the table's tree, decoding no row).
    std::string rowNumberAfter;
    // ?1 a row number, ?2 n: n rows from the first at or after ?1, every
    // column as WholeTableInOrder reads it, then the row's number.
    std::string rowsFrom;
    // ?1 n: the row number n rows before the last row's.
    std::string rowNumberFromEnd;
  };
  // Nothing where the engine has no row numbers, or the query is no whole table.
  virtual std::optional<RowSeeking> SeekingInOrder(std::string_view query, const TableShape& shape) const {
    (void)query, (void)shape;
    return std::nullopt;
  }

  // Fails when the data source no longer names the database that is open
  // (the file was deleted, or another file took its name); described in full.
  virtual void RequireStillInPlace() const = 0;

  // Prepares the first statement of `sql`; null when `sql` holds none (only
  // blanks or comments). `rest` receives the text after that statement.
  virtual std::unique_ptr<Statement> Prepare(std::string_view sql, std::string_view* rest = nullptr,
                                             TablesRead* reads = nullptr) = 0;

  // One transaction with the write lock taken at once, and savepoints inside it.
  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() noexcept = 0;
  virtual void Savepoint() = 0;
  virtual void ReleaseSavepoint() = 0;
  virtual void RollbackToSavepoint() = 0;
  // False also when the engine itself ended a transaction that was begun.
  virtual bool InTransaction() const noexcept = 0;

  // A read transaction: every statement until EndRead sees the database as
  // it was at the first read, whatever other programs write meanwhile.
  virtual void BeginRead() = 0;
  virtual void EndRead() noexcept = 0;
  // The number of rows `query` gives, counted the quickest way the engine
  // knows; nothing when the query cannot be counted so (it is no SELECT).
  virtual std::optional<std::int64_t> CountRows(std::string_view query) = 0;
  // A statement that runs while `*stop` is true gives up with a Failure;
  // null for never. For a reader on a thread of its own, stopped from another.
  virtual void StopWhen(const std::atomic<bool>* stop) noexcept = 0;

  // Rows changed by the last INSERT, UPDATE or DELETE that ran.
  virtual std::int64_t RowsChanged() const noexcept = 0;
  // The engine's own identity of the row the last INSERT added.
  virtual std::int64_t LastInsertedRowId() const noexcept = 0;

  // The engine's code and words for the last call that failed, for a
  // failure that shows only afterwards (a transaction the engine ended).
  virtual Failure LastFailure() const = 0;

  virtual std::optional<ColumnFacts> FactsOf(const std::string& database, const std::string& table,
                                              const std::string& column) = 0;
  // The columns of the table's primary key, in the key's order.
  virtual std::vector<std::string> PrimaryKeyOf(const std::string& table) = 0;
  // Whether a statement on the table that fails may leave part of its work
  // behind (triggers, conflict clauses that stop without undoing).
  virtual bool FailedStatementsMayLeaveWork(const std::string& table) = 0;

  // Sends the rows of one send to the table of `shape`, inside the
  // transaction under way, in the order `rows` gives them, and tells each
  // row's outcome back through `rows` in that order: saved, in conflict with
  // another writer (with the row as it now is), or refused. How the rows
  // travel is the engine's. A failure that is not one row's throws
  // SendStopped; the transaction is then the caller's to roll back.
  virtual void SendRows(const TableShape& shape, RowsToSend& rows) = 0;
};

}  // namespace data::engine
