#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <libpq-fe.h>

#include "data/engine/Database.h"
#include "data/engine/Open.h"
#include "data/engine/RunObserver.h"
#include "data/engine/postgres/PostgresWait.h"

namespace data::engine::postgres {

// A table or view as the catalog names it, and its columns by number.
struct Relation {
  std::string name;
  std::string schema;      // "main" when the search path finds it by its name alone
  char kind = 'r';         // 'r' table, 'v' view, 'm' materialized view, 'p' partitioned table
  std::map<int, std::string> columns;
};

// What the catalog says of one table: its columns' facts and its key.
struct TableFacts {
  std::map<std::string, ColumnFacts> columns;
  std::vector<std::string> key;
  // A statement on it may do work of its own where it changes no row:
  // triggers of its own, rules, or it is a view.
  bool actsBesidesRows = false;
};

// One connection to a server, shared by a database and its statements so
// that a statement outliving its database still lets go of its server side.
// A connection found broken is opened again at the next use outside a
// transaction; the statements prepare themselves again then (Generation).
class Session {
 public:
  static std::shared_ptr<Session> Connect(const OpenRequest& request);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  PGconn* Handle() const noexcept { return conn_; }
  const std::string& Source() const noexcept { return source_; }
  int Generation() const noexcept { return generation_; }

  // Opens the connection again when it broke and no transaction is under way.
  void Usable();
  bool InTransaction() const noexcept;
  void TransactionBegun(bool begun) noexcept { transactionBegun_ = begun; }

  // The results of the command that `sent` (libpq's PQsend... answer) put
  // on the wire, the last kept, within the time limits of a server call;
  // null when it could not be sent. Checked by the caller.
  Result Call(int sent);
  // The wait for the results of several commands, e.g. those of a pipeline.
  CallWait Wait() { return CallWait(conn_, WaitTarget{server_, source_}, lockWait_, stop); }
  // The wait's next result; its failure recorded as the last.
  Result Await(CallWait& wait);

  // Runs one command without parameters; throws on failure.
  Result Exec(const std::string& sql);
  Result ExecParams(const std::string& sql, const std::vector<std::string>& values);
  // The same, told to the observer as run for `origin`.
  Result ExecTold(const std::string& sql, Origin origin, bool transaction = false);
  Result ExecParamsTold(const std::string& sql, const std::vector<std::string>& values);

  // A command whose result waits to be read with the next command's, in one
  // exchange with the server (a savepoint around each row of a send costs
  // no waiting of its own then). Its failure is the next command's.
  void Defer(std::string sql) { deferred_.push_back(std::move(sql)); }
  bool HasDeferred() const noexcept { return !deferred_.empty(); }
  void DropDeferred() noexcept { deferred_.clear(); }
  // The deferred commands, then the one `sendLast` sends, in one pipeline;
  // the last one's result, to be checked by the caller.
  Result Exchange(const std::function<int(PGconn*)>& sendLast);
  // The result's failure, when it is one: recorded as the last, then thrown.
  void Check(const PGresult* result);
  [[noreturn]] void Fail(Failure failure);

  // The name `sql` is prepared under on the server in this connection;
  // `isNew` when the caller is to prepare it (it counts as prepared from now).
  const std::string& PreparedName(const std::string& sql, bool& isNew);
  // A preparing that did not happen after all.
  void Unprepared(const std::string& sql) noexcept { preparedCommands_.erase(sql); }
  std::vector<std::string> TakeDeferred() noexcept { return std::exchange(deferred_, {}); }

  std::string NextStatementName() { return "tralmona_" + std::to_string(++statements_); }
  // A statement prepared in this generation is dropped on the server at the next chance.
  void Forget(const std::string& name, int generation);

  const Relation* RelationOf(Oid table);
  void LearnRelations(const std::vector<Oid>& tables);
  const TableFacts& FactsOf(const std::string& table);
  // Whether a statement on the table may do work of its own even where it
  // changes no row: triggers of its own, rules, or a view.
  bool ActsBesidesItsRows(const std::string& table);

  std::int64_t rowsChanged = 0;
  std::int64_t lastInsertedRowId = 0;
  std::optional<Failure> lastFailure;
  const std::atomic<bool>* stop = nullptr;
  RunObserver* observer = nullptr;  // told of the statements run here and by the database

 private:
  Session(PGconn* conn, std::string describedServer, int lockWaitMs);
  void DropForgotten() noexcept;

  PGconn* conn_;
  std::string server_;  // "host:port", for messages
  std::string source_;
  std::chrono::milliseconds lockWait_;
  int generation_ = 0;
  bool transactionBegun_ = false;
  std::uint64_t statements_ = 0;
  std::vector<std::string> forgotten_;
  std::vector<std::string> deferred_;
  // Deferred commands prepared on the server once per connection, by their text.
  std::map<std::string, std::string> preparedCommands_;
  std::map<Oid, Relation> relations_;
  std::map<std::string, TableFacts> tables_;
};

}  // namespace data::engine::postgres
