#include "data/engine/postgres/PostgresDatabase.h"

#include "data/engine/StatementText.h"
#include "data/engine/Told.h"
#include "data/engine/postgres/PostgresFailure.h"
#include "data/engine/postgres/PostgresSql.h"
#include "data/engine/postgres/PostgresStatement.h"

namespace data::engine::postgres {

namespace {

// A primary key's columns never hold Null here, and IS NOT DISTINCT FROM is
// not looked up through an index: keys are compared with `=`. "C" compares
// byte for byte whatever the column's collation; a new row's INSERT returns
// its key, as tables have no row numbers.
constexpr Spelling kPostgres{" IS NOT DISTINCT FROM ", " = ", " COLLATE \"C\"", ""};

// The tables a plan scans, as EXPLAIN (FORMAT JSON) names them.
std::set<std::string> RelationsIn(const std::string& plan) {
  std::set<std::string> names;
  constexpr std::string_view kKey = "\"Relation Name\": \"";
  for (std::size_t at = plan.find(kKey); at != std::string::npos; at = plan.find(kKey, at)) {
    at += kKey.size();
    const std::size_t end = plan.find('"', at);
    if (end == std::string::npos) break;
    names.insert(plan.substr(at, end - at));
  }
  return names;
}

}  // namespace

std::unique_ptr<PostgresDatabase> PostgresDatabase::Open(const OpenRequest& request) {
  std::shared_ptr<Session> session = Session::Connect(request);
  session->observer = request.observer;
  return std::unique_ptr<PostgresDatabase>(new PostgresDatabase(std::move(session)));
}

PostgresDatabase::~PostgresDatabase() = default;

// libpq's own account of the connection it made, not the address as written.
std::string PostgresDatabase::ConnectedPlace() const {
  PGconn* conn = session_->Handle();
  auto text = [](const char* s) { return std::string(s ? s : ""); };
  return text(PQdb(conn)) + " on " + text(PQhost(conn)) + ":" + text(PQport(conn));
}

std::string PostgresDatabase::LockingRowsRead(std::string_view query) const {
  return std::string(query) + " FOR UPDATE";
}

bool PostgresDatabase::HasFeature(Feature) const noexcept { return false; }

std::string PostgresDatabase::StatementText(SendStatement kind, const TableShape& shape, const Columns& columns,
                                            std::size_t rows) {
  return WriteStatement(kPostgres, kind, shape, columns, rows);
}

// Without row numbers a whole table is read in the order of its key.
std::optional<std::string> PostgresDatabase::WholeTableInOrder(std::string_view query, const TableShape& shape,
                                                               std::int64_t lastRows) const {
  const std::string table = TableReadWhole(query);
  if (table.empty() || shape.key.empty()) return std::nullopt;
  std::vector<std::string> order;
  for (int k : shape.key) order.push_back(QuotedName(shape.columns[static_cast<std::size_t>(k)].inTable));
  return engine::WholeTableInOrder(table, order, lastRows > 0, lastRows);
}

Failure PostgresDatabase::LastFailure() const {
  if (session_->lastFailure) return *session_->lastFailure;
  return FailureOf(nullptr, session_->Handle(), session_->Source());
}

std::unique_ptr<Statement> PostgresDatabase::Prepare(std::string_view sql, std::string_view* rest, TablesRead* reads) {
  const std::string_view first = FirstStatement(sql, rest);
  if (HoldsNoStatement(first)) {
    if (rest) *rest = std::string_view();
    return nullptr;
  }
  int parameters = 0;
  auto statement = std::make_unique<PostgresStatement>(session_, NumberedParameters(first, parameters), postgres::ReadsOnly(first));
  if (!session_->InTransaction()) session_->Usable();
  try {
    statement->PrepareOnServer();
  } catch (const Failure& failure) {
    // A connection the server dropped while idle shows only at its next use: it is opened again once.
    if (failure.kind != ErrorKind::ConnectionLost || session_->InTransaction()) throw;
    session_->Usable();
    statement->PrepareOnServer();
  }
  if (reads) NoteReads(*statement, first, *reads);
  return statement;
}

// Views show in the columns' origins; the tables read, under joins and
// subqueries too, in the plan.
void PostgresDatabase::NoteReads(const PostgresStatement& statement, std::string_view sql, TablesRead& reads) {
  reads.mayChangeBetweenReadings = CallsChangingFunction(sql);
  for (Oid table : statement.OriginTables())
    if (const Relation* rel = session_->RelationOf(table); rel && (rel->kind == 'v' || rel->kind == 'm'))
      reads.views.insert(rel->name);
  int parameters = 0;
  NumberedParameters(sql, parameters);
  if (!reads.views.empty() || !statement.ReadsOnly() || parameters > 0) return;
  Result plan = session_->ExecTold("EXPLAIN (FORMAT JSON) " + std::string(sql), Origin::Engine);
  std::string text;
  for (int i = 0; i < PQntuples(plan.get()); ++i) text += PQgetvalue(plan.get(), i, 0);
  reads.tables = RelationsIn(text);
}

void PostgresDatabase::Begin(const char* sql, Origin origin) {
  session_->Usable();
  try {
    session_->ExecTold(sql, origin, true);
  } catch (const Failure& failure) {
    if (failure.kind != ErrorKind::ConnectionLost) throw;
    session_->Usable();
    session_->ExecTold(sql, origin, true);
  }
  session_->TransactionBegun(true);
}

void PostgresDatabase::Begin() { Begin("BEGIN", Origin::Learner); }

// A reader's transaction is the engine's way of holding one snapshot.
void PostgresDatabase::BeginRead() { Begin("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", Origin::Engine); }

void PostgresDatabase::Commit() {
  session_->TransactionBegun(false);
  Result r = session_->ExecTold("COMMIT", Origin::Learner, true);
  // A transaction that failed on the server is rolled back by COMMIT, which reports success.
  if (std::string_view(PQcmdStatus(r.get())) != "COMMIT")
    session_->Fail(ConnectionFailure(ErrorKind::Other, "the server rolled the transaction back instead of committing it",
                                     session_->Source(), "40000"));
}

void PostgresDatabase::Rollback() noexcept { EndTransaction("ROLLBACK", Origin::Learner); }

void PostgresDatabase::EndRead() noexcept { EndTransaction("COMMIT", Origin::Engine); }

// Within the limits of any call: a link that went silent is given up, and
// the server rolls back what the session left.
void PostgresDatabase::EndTransaction(const char* sql, Origin origin) noexcept {
  session_->TransactionBegun(false);
  session_->DropDeferred();
  if (!session_->InTransaction() || PQstatus(session_->Handle()) != CONNECTION_OK) return;
  try {
    RunTold(session_->observer, RanStatement{sql, origin, true}, [&]() -> std::int64_t {
      session_->Call(PQsendQuery(session_->Handle(), sql));
      return -1;
    });
  } catch (...) {
  }
}

// Sent with the row's own statement, and the release with the next one's;
// told as they are sent.
void PostgresDatabase::Savepoint() { Defer("SAVEPOINT tralmona_row"); }
void PostgresDatabase::ReleaseSavepoint() { Defer("RELEASE tralmona_row"); }
void PostgresDatabase::RollbackToSavepoint() { session_->ExecTold("ROLLBACK TO tralmona_row", Origin::Learner, true); }

void PostgresDatabase::Defer(const char* sql) {
  session_->Defer(sql);
  TellSent(session_->observer, RanStatement{sql, Origin::Learner, true});
}

std::optional<std::int64_t> PostgresDatabase::CountRows(std::string_view query) {
  if (!postgres::ReadsOnly(query)) return std::nullopt;
  while (!query.empty() && std::string_view(" \t\r\n;").find(query.back()) != std::string_view::npos)
    query.remove_suffix(1);
  // On lines of their own, so that a comment at the query's end ends there.
  int parameters = 0;
  const std::string sql = "SELECT count(*) FROM (\n" + NumberedParameters(query, parameters) + "\n) AS counted";
  if (parameters > 0) return std::nullopt;
  Result r = session_->ExecTold(sql, Origin::Learner);
  return std::atoll(PQgetvalue(r.get(), 0, 0));
}

std::optional<ColumnFacts> PostgresDatabase::FactsOf(const std::string&, const std::string& table, const std::string& column) {
  const TableFacts& facts = session_->FactsOf(table);
  auto it = facts.columns.find(column);
  if (it == facts.columns.end()) return std::nullopt;
  return it->second;
}

std::vector<std::string> PostgresDatabase::PrimaryKeyOf(const std::string& table) { return session_->FactsOf(table).key; }

}  // namespace data::engine::postgres
