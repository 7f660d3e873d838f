/*
 * Runs one statement prepared on the server and hands out its rows as cells. Run prepares it again
 * when the connection's generation has moved on, sends the bound values as text and keeps the
 * whole result; Step calls Run the first time and then fills row_ from one row after another. Text
 * and blob cells point into result_, so they hold only until that result is dropped or replaced.
 * The shared session outlives the statement, which can therefore still give up its server-side
 * name when destroyed.
 */
#include "data/engine/postgres/PostgresStatement.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/engine/postgres/PostgresFailure.h"

namespace data::engine::postgres {

namespace {

// The server's type numbers for the types the layer tells apart.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700, kFloat8 = 701,
              kBpchar = 1042, kVarchar = 1043, kText = 25, kDate = 1082, kTime = 1083, kTimestamp = 1114,
              kTimestampTz = 1184, kNumeric = 1700;

// The type as a table declares it, in the words the layer reads types by.
std::string DeclaredType(Oid type, int modifier) {
  // For the character types the modifier is the declared length plus 4: VARCHAR(20) arrives as 24,
  // and 24 - 4 = 20. Without a declared length it is -1 and the plain name is used. A type not
  // listed gets an empty name and, from FormOf, the text form.
  switch (type) {
    case kBool: return "BOOLEAN";
    case kInt2: return "SMALLINT";
    case kInt4: return "INTEGER";
    case kInt8: return "BIGINT";
    case kOid: return "INTEGER";
    case kFloat4: return "REAL";
    case kFloat8: return "DOUBLE PRECISION";
    case kNumeric: return "NUMERIC";
    case kText: return "TEXT";
    case kVarchar: return modifier > 4 ? "VARCHAR(" + std::to_string(modifier - 4) + ")" : "VARCHAR";
    case kBpchar: return modifier > 4 ? "CHAR(" + std::to_string(modifier - 4) + ")" : "CHAR";
    case kDate: return "DATE";
    case kTime: return "TIME";
    case kTimestamp: return "TIMESTAMP";
    case kTimestampTz: return "TIMESTAMP WITH TIME ZONE";
    case kBytea: return "BLOB";
    default: return "";
  }
}

}  // namespace

// Spells the special values as the server reads them. Other values get the shortest text that
// reads back as the same double, so 0.1 is sent as "0.1"; to_chars writes no zero byte, which is
// why the string is built from the range.
std::string DoubleText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

CellForm FormOf(Oid type) noexcept {
  switch (type) {
    case kInt2: case kInt4: case kInt8: case kOid: return CellForm::Integer;
    case kFloat4: case kFloat8: case kNumeric: return CellForm::Double;
    case kBool: return CellForm::Boolean;
    case kBytea: return CellForm::Blob;
    default: return CellForm::Text;
  }
}

void FillCell(Cell& cell, const PGresult* r, int row, int column, CellForm form) noexcept {
  // Asked first, because PQgetvalue gives an empty string for a null, which could not be told from
  // an empty text.
  if (PQgetisnull(r, row, column)) {
    cell.type = Cell::Type::Null;
    return;
  }
  const char* text = PQgetvalue(r, row, column);
  switch (form) {
    case CellForm::Integer:
      cell.type = Cell::Type::Integer;
      cell.integer = std::strtoll(text, nullptr, 10);
      break;
    case CellForm::Boolean:
      cell.type = Cell::Type::Integer;
      // The server writes booleans as "t" and "f"; the cell has no type for them and holds 1 or 0.
      cell.integer = text[0] == 't' ? 1 : 0;
      break;
    case CellForm::Double:
      cell.type = Cell::Type::Double;
      cell.real = std::strtod(text, nullptr);
      break;
    case CellForm::Text:
    case CellForm::Blob:
      cell.type = form == CellForm::Blob ? Cell::Type::Blob : Cell::Type::Text;
      // Not copied: the cell points into the result and must not be used after that is cleared.
      cell.data = text;
      cell.size = static_cast<std::size_t>(PQgetlength(r, row, column));
      break;
  }
}

namespace {

bool StartsWith(const char* s, std::string_view prefix) { return s && std::string_view(s).substr(0, prefix.size()) == prefix; }

}  // namespace

PostgresStatement::PostgresStatement(std::shared_ptr<Session> session, std::string sql, bool readsOnly)
    : session_(std::move(session)), sql_(std::move(sql)), readsOnly_(readsOnly) {}

PostgresStatement::~PostgresStatement() {
  // The drop is left to the session, which sends it when no transaction is open; a destructor is
  // no place to wait for the server.
  if (!name_.empty()) session_->Forget(name_, generation_);
}

void PostgresStatement::PrepareOnServer() {
  PGconn* conn = session_->Handle();
  // A name from a lost connection is ignored by Forget, so this holds for preparing again after a
  // reconnect as well.
  if (!name_.empty()) session_->Forget(name_, generation_);
  name_ = session_->NextStatementName();
  generation_ = session_->Generation();
  Result prepared = session_->Call(PQsendPrepare(conn, name_.c_str(), sql_.c_str(), 0, nullptr));
  session_->Check(prepared.get());
  // Preparing returns no description, so the number of parameters and the columns are asked for
  // separately.
  Result description = session_->Call(PQsendDescribePrepared(conn, name_.c_str()));
  session_->Check(description.get());
  parameters_ = PQnparams(description.get());
  values_.resize(static_cast<std::size_t>(parameters_));
  isNull_.assign(static_cast<std::size_t>(parameters_), 1);
  Learn(description.get());
}

// Sets up columns_ and row_ with one entry for each result column, and finds the table column each
// comes from where there is one.
void PostgresStatement::Learn(const PGresult* description) {
  const int n = PQnfields(description);
  columns_.assign(static_cast<std::size_t>(n), Column{});
  row_.assign(static_cast<std::size_t>(n), Cell{});
  origins_.clear();
  for (int i = 0; i < n; ++i)
    if (const Oid t = PQftable(description, i); t != InvalidOid) origins_.push_back(t);
  // Learns all tables in one query before the loop below, which would otherwise ask for each new
  // table by itself.
  if (!origins_.empty()) session_->LearnRelations(origins_);
  for (int i = 0; i < n; ++i) {
    Column& c = columns_[static_cast<std::size_t>(i)];
    c.name = PQfname(description, i);
    const Oid type = PQftype(description, i);
    c.declaredType = DeclaredType(type, PQfmod(description, i));
    c.form = FormOf(type);
    const Oid table = PQftable(description, i);
    // A computed column has no table and keeps its origin empty, which Describe goes by.
    if (table == InvalidOid) continue;
    const Relation* rel = session_->RelationOf(table);
    if (!rel) continue;
    auto col = rel->columns.find(PQftablecol(description, i));
    // System columns such as ctid are not among those LearnRelations reads.
    if (col == rel->columns.end()) continue;
    c.database = rel->schema, c.table = rel->name, c.origin = col->second;
  }
}

// Has an entry for each column that comes from a table, so the same table may appear several
// times.
std::vector<Oid> PostgresStatement::OriginTables() const { return origins_; }

// Checks the index, which counts from 1, marks the parameter as set and returns the string to
// write its text into.
std::string& PostgresStatement::Slot(int index) {
  if (index < 1 || index > parameters_)
    session_->Fail(ConnectionFailure(ErrorKind::Range, "column index out of range", session_->Source(), "07009"));
  isNull_[static_cast<std::size_t>(index - 1)] = 0;
  return values_[static_cast<std::size_t>(index - 1)];
}

void PostgresStatement::BindNull(int index) {
  // Called for its range check; it marks the parameter as set, so the null flag is put back after
  // it.
  Slot(index);
  isNull_[static_cast<std::size_t>(index - 1)] = 1;
}

void PostgresStatement::BindInteger(int index, std::int64_t value) { Slot(index) = std::to_string(value); }

void PostgresStatement::BindDouble(int index, double value) { Slot(index) = DoubleText(value); }

void PostgresStatement::BindText(int index, std::string_view utf8, TextLifetime) {
  // The server takes text as characters up to a zero byte, so it is always copied with one after it.
  if (utf8.find('\0') != std::string_view::npos)
    session_->Fail(ConnectionFailure(ErrorKind::Mismatch, "a text holding a zero character cannot be sent to the server",
                                     session_->Source(), "22021"));
  // Reached only after the check for a zero byte, so a refused text leaves the earlier value in
  // place.
  Slot(index).assign(utf8.data(), utf8.size());
}

void PostgresStatement::Run() {
  // Taken before anything is sent, since it also decides below whether a second try is allowed. A
  // broken link answers that no transaction is open, so Usable is called and throws if one had
  // begun.
  const bool outsideTransaction = !session_->InTransaction();
  if (outsideTransaction) session_->Usable();
  if (generation_ != session_->Generation()) PrepareOnServer();
  std::vector<const char*> values(static_cast<std::size_t>(parameters_));
  // The pointers lead into values_, which must not change until the command has been sent.
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = isNull_[i] ? nullptr : values_[i].c_str();
  auto execute = [&] {
    if (session_->HasDeferred())
      return session_->Exchange([&](PGconn* c) {
        return PQsendQueryPrepared(c, name_.c_str(), parameters_, values.data(), nullptr, nullptr, 0);
      });
    return session_->Call(
        PQsendQueryPrepared(session_->Handle(), name_.c_str(), parameters_, values.data(), nullptr, nullptr, 0));
  };
  result_ = execute();
  // A connection that broke while idle (the server was restarted) shows only now; a reading is tried once more.
  if (readsOnly_ && outsideTransaction && PQstatus(session_->Handle()) == CONNECTION_BAD) {
    // Connects again or throws. A statement that changes data is not repeated, because the server
    // may have carried it out before the link broke.
    session_->Usable();
    PrepareOnServer();
    result_ = execute();
  }
  session_->Check(result_.get());
  const char* command = PQcmdStatus(result_.get());
  const char* tuples = PQcmdTuples(result_.get());
  rows_ = PQresultStatus(result_.get()) == PGRES_TUPLES_OK ? PQntuples(result_.get()) : 0;
  // A command without a count, such as CREATE TABLE, leaves the former number in place.
  if (tuples && *tuples) session_->rowsChanged = std::atoll(tuples);
  if (StartsWith(command, "INSERT") && rows_ > 0 && PQnfields(result_.get()) > 0 && !PQgetisnull(result_.get(), 0, 0))
    session_->lastInsertedRowId = std::atoll(PQgetvalue(result_.get(), 0, 0));
}

// The first call after construction or Rewind runs the statement; later calls only move through
// the rows already received.
bool PostgresStatement::Step() {
  if (!ran_) {
    // Set before Run, so that a run that throws is not repeated by the next Step; Rewind allows it
    // again.
    ran_ = true;
    next_ = 0;
    Run();
  }
  if (next_ >= rows_) return false;
  // Looked at before each row, so a long reading can be ended from another thread even though the
  // server has finished.
  if (session_->stop && session_->stop->load(std::memory_order_relaxed))
    session_->Fail(ConnectionFailure(ErrorKind::Other, "the reading was stopped", session_->Source(), "57014"));
  Fill(next_++);
  return true;
}

void PostgresStatement::Fill(int row) noexcept {
  const int n = static_cast<int>(columns_.size());
  for (int i = 0; i < n; ++i)
    FillCell(row_[static_cast<std::size_t>(i)], result_.get(), row, i, columns_[static_cast<std::size_t>(i)].form);
}

// Also sets every parameter to null, whereas Rewind keeps the bound values for another run.
void PostgresStatement::Reset() noexcept {
  Rewind();
  isNull_.assign(isNull_.size(), 1);
}

void PostgresStatement::Rewind() noexcept {
  ran_ = false;
  rows_ = next_ = 0;
  // Frees the memory that text and blob cells in row_ point to.
  result_.reset();
}

// The index counts from 0 and must be below the number of columns; it is not checked here.
ColumnDescription PostgresStatement::Describe(int index) const noexcept {
  const Column& c = columns_[static_cast<std::size_t>(index)];
  ColumnDescription d;
  d.name = c.name;
  d.declaredType = c.declaredType;
  if (!c.origin.empty()) d.originDatabase = c.database, d.originTable = c.table, d.originColumn = c.origin;
  // "main" is the schema name LearnRelations gives to a table the search path finds by its name
  // alone.
  d.ownTable = !c.origin.empty() && c.database == "main";
  return d;
}

}  // namespace data::engine::postgres
