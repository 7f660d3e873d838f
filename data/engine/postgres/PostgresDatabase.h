#pragma once

#include <memory>
#include <string>

#include "data/engine/Database.h"
#include "data/engine/Open.h"
#include "data/engine/postgres/PostgresSession.h"

namespace data::engine::postgres {

// A database on a PostgreSQL server, reached through libpq. Every value goes
// to the server as a bound parameter of a prepared statement.
class PostgresDatabase final : public Database {
 public:
  // Connects within 5 s or fails naming the server; the password comes from
  // the request, libpq's password file, or the program's question.
  static std::unique_ptr<PostgresDatabase> Open(const OpenRequest& request);
  ~PostgresDatabase() override;

  std::string Source() const override { return session_->Source(); }
  std::string ConnectedPlace() const override;
  std::string LockingRowsRead(std::string_view query) const override;
  bool HasFeature(Feature feature) const noexcept override;
  std::string StatementFor(SendStatement kind, const TableShape& shape, const Columns& columns,
                           std::size_t rows) const override {
    return StatementText(kind, shape, columns, rows);
  }
  // The same, for no database in particular.
  static std::string StatementText(SendStatement kind, const TableShape& shape, const Columns& columns = {},
                                   std::size_t rows = 1);
  std::optional<std::string> WholeTableInOrder(std::string_view query, const TableShape& shape,
                                               std::int64_t lastRows) const override;
  void RequireStillInPlace() const override {}
  std::unique_ptr<Statement> Prepare(std::string_view sql, std::string_view* rest, TablesRead* reads) override;

  void Begin() override;
  void Commit() override;
  void Rollback() noexcept override;
  void Savepoint() override;
  void ReleaseSavepoint() override;
  void RollbackToSavepoint() override;
  bool InTransaction() const noexcept override { return session_->InTransaction(); }
  void BeginRead() override;
  void EndRead() noexcept override;
  std::optional<std::int64_t> CountRows(std::string_view query) override;
  void StopWhen(const std::atomic<bool>* stop) noexcept override { session_->stop = stop; }

  std::int64_t RowsChanged() const noexcept override { return session_->rowsChanged; }
  std::int64_t LastInsertedRowId() const noexcept override { return session_->lastInsertedRowId; }
  Failure LastFailure() const override;

  std::optional<ColumnFacts> FactsOf(const std::string& database, const std::string& table,
                                     const std::string& column) override;
  std::vector<std::string> PrimaryKeyOf(const std::string& table) override;
  // A failed statement leaves the whole transaction unusable on this server,
  // so every row is sent inside a savepoint of its own.
  bool FailedStatementsMayLeaveWork(const std::string&) override { return true; }
  // Every row in one pipeline, then the rows to read back in a second (PostgresRowSend.cpp).
  void SendRows(const TableShape& shape, RowsToSend& rows) override;

  // The connection itself, for tests that break it as a network would.
  PGconn* Handle() const noexcept { return session_->Handle(); }

 private:
  explicit PostgresDatabase(std::shared_ptr<Session> session) : session_(std::move(session)) {}
  void Begin(const char* sql, Origin origin);
  void EndTransaction(const char* sql, Origin origin) noexcept;
  void Defer(const char* sql);
  void NoteReads(const class PostgresStatement& statement, std::string_view sql, TablesRead& reads);

  std::shared_ptr<Session> session_;
};

}  // namespace data::engine::postgres
