#pragma once

#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

#include <sqlite3.h>

#include "data/engine/Database.h"
#include "data/engine/Open.h"
#include "data/engine/RunObserver.h"

namespace data::engine::sqlite {

class SendStatements;

// Which file a path names: it stays the same while the file is renamed or
// written, and changes when another file takes the path.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// A database file opened through SQLite's C interface.
class SqliteDatabase final : public Database {
 public:
  // Opens an existing plain file read-write; never creates one.
  static std::unique_ptr<SqliteDatabase> Open(const OpenRequest& request);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  std::string Source() const override;
  bool HasFeature(Feature feature) const noexcept override;
  // Whether this SQLite understands UPDATE ... FROM (VALUES ...) RETURNING,
  // and how many rows one such statement of `changedColumns` columns carries
  // best (0 where so few would fit that the group would not pay for itself).
  bool HasGroupedUpdate() const noexcept;
  std::size_t RowsPerGroup(std::size_t changedColumns) const noexcept;
  void SendRows(const TableShape& shape, RowsToSend& rows) override;
  std::string StatementFor(SendStatement kind, const TableShape& shape, const Columns& columns,
                           std::size_t rows) const override {
    return StatementText(kind, shape, columns, rows);
  }
  // The same, for no database in particular.
  static std::string StatementText(SendStatement kind, const TableShape& shape, const Columns& columns = {},
                                   std::size_t rows = 1);
  std::optional<std::string> WholeTableInOrder(std::string_view query, const TableShape& shape,
                                               std::int64_t lastRows) const override;
  std::optional<RowSeeking> SeekingInOrder(std::string_view query, const TableShape& shape) const override;
  void RequireStillInPlace() const override;
  std::unique_ptr<Statement> Prepare(std::string_view sql, std::string_view* rest, TablesRead* reads) override;

  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;
  void Savepoint() override;
  void ReleaseSavepoint() override;
  void RollbackToSavepoint() override;
  bool InTransaction() const noexcept override { return sqlite3_get_autocommit(db_) == 0; }
  void BeginRead() override;
  void EndRead() noexcept override;
  std::optional<std::int64_t> CountRows(std::string_view query) override;
  void StopWhen(const std::atomic<bool>* stop) noexcept override;

  std::int64_t RowsChanged() const noexcept override { return sqlite3_changes(db_); }
  std::int64_t LastInsertedRowId() const noexcept override { return sqlite3_last_insert_rowid(db_); }
  Failure LastFailure() const override;

  // The handle itself, for tests that set on it what the program never sets (a page limit).
  sqlite3* Handle() const noexcept { return db_; }

  std::optional<ColumnFacts> FactsOf(const std::string& database, const std::string& table,
                                     const std::string& column) override;
  std::vector<std::string> PrimaryKeyOf(const std::string& table) override;
  bool FailedStatementsMayLeaveWork(const std::string& table) override;

 private:
  SqliteDatabase(sqlite3* db, std::string path, std::optional<FileIdentity> file, RunObserver* observer) noexcept;
  void Run(std::unique_ptr<Statement>& cached, std::string_view sql);
  // The row number under a name that none of the query's columns takes; null when each is taken.
  static const char* RowNumberName(const TableShape& shape) noexcept;
  // Runs a statement without parameters, told as `origin`'s; throws on a failure.
  void Exec(const char* sql, Origin origin, bool transaction);
  // The same, for a call that may not fail: its result code.
  int ExecQuietly(const char* sql, Origin origin, bool transaction) noexcept;

  sqlite3* db_;
  std::string path_;
  std::optional<FileIdentity> file_;  // the file opened, when it could be told
  RunObserver* observer_;
  // Prepared once: a send runs them for every row that needs a savepoint.
  std::unique_ptr<Statement> savepoint_, release_, rollbackTo_;
  std::unique_ptr<Statement> partialWork_, schemaVersion_;  // FailedStatementsMayLeaveWork's questions
  // The statements of the last sends, for the table shape they were made for.
  TableShape sentShape_;
  std::unique_ptr<SendStatements> sendStatements_;
};

}  // namespace data::engine::sqlite
