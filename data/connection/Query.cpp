/*
 * Prepares the one query a recordset opens and works out what its rows look like and whether they
 * can be changed. PrepareQuery lets the engine prepare the text, refuses what is not a single
 * row-reading statement, then describes the columns and decides where changes would go. That
 * decision uses both the origin of each column and the tables and views noted during preparation.
 * The shape is filled in step by step and handed out as const, together with the statement, which
 * has not been stepped yet.
 */
#include "data/connection/Query.h"

#include <algorithm>
#include <set>

#include "data/values/AsciiCase.h"
#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/Database.h"
#include "data/trace/Tracing.h"

namespace data {

namespace {

// Fails with the numbers a program expects for a missing table or a bad query.
[[noreturn]] void FailToPrepare(Connection& connection, const std::string& source, const engine::Failure& failure) {
  const std::string& engine = failure.message;
  const std::string inFile = " (in \"" + connection.DataSource() + "\")";
  // No case needs a break: ThrowProviderFailure does not return.
  switch (failure.kind) {
    case engine::ErrorKind::MissingTable:
      ThrowProviderFailure(connection, failure, ErrorNumber::TableNotFound,
                           "The database has no table or saved query named \"" + failure.subject + "\"" + inFile +
                               "; the query was: " + source);
    case engine::ErrorKind::MissingColumn:
      ThrowProviderFailure(connection, failure, ErrorNumber::CommandError,
                           "The query names a column that does not exist: \"" + failure.subject + "\"" + inFile +
                               "; the query was: " + source);
    case engine::ErrorKind::BadStatement:
      ThrowProviderFailure(connection, failure, ErrorNumber::CommandError,
                           "The query cannot be run: " + engine + inFile + "; the query was: " + source);
    default:
      ThrowProviderFailure(connection, failure, ErrorNumber::ProviderFailure,
                           "The query cannot be run: " + engine + inFile + "; the query was: " + source);
  }
}

std::vector<ColumnInfo> DescribeColumns(engine::Database& db, const engine::Statement& statement) {
  std::vector<ColumnInfo> columns(static_cast<std::size_t>(statement.ColumnCount()));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    ColumnInfo& c = columns[static_cast<std::size_t>(i)];
    const engine::ColumnDescription d = statement.Describe(i);
    c.name = d.name;
    ClassifyDeclaredType(d.declaredType, c);
    // A computed column such as COUNT(*) has no origin, so there is no table column to ask facts
    // about. It keeps its name and type only.
    if (d.originTable.empty()) continue;
    c.originDatabase = d.originDatabase, c.originTable = d.originTable, c.originColumn = d.originColumn;
    c.ownTable = d.ownTable;
    // Asked by origin names, not by the shown name, so a column renamed with AS still gets the
    // facts of its table column.
    if (const auto facts = db.FactsOf(c.originDatabase, c.originTable, c.originColumn)) {
      c.notNull = facts->notNull, c.primaryKey = facts->primaryKey, c.autoIncrement = facts->autoIncrement;
      c.comparesExactly = facts->comparesExactly;
    }
  }
  return columns;
}

std::vector<std::string> PrimaryKeyOf(Connection& connection, const std::string& table) {
  try {
    return connection.Engine().PrimaryKeyOf(table);
  } catch (const engine::Failure& failure) {
    ThrowEngineFailure(connection, failure, "reading the key of " + table);
  }
}

// Each test that fails writes its reason to whyReadOnly and returns with shape.table still empty,
// which is what Updatable() reads. The order matters: the key is looked up only once a single
// table is certain.
void DecideWhereChangesGo(Connection& connection, const engine::TablesRead& reads, QueryShape& shape) {
  if (!reads.views.empty()) {
    shape.whyReadOnly = "\"" + *reads.views.begin() + "\" is a saved query; its rows can be read but not changed";
    return;
  }
  std::set<std::string> origins;
  for (const ColumnInfo& c : shape.columns) {
    if (c.originTable.empty() || !c.ownTable) {
      shape.whyReadOnly = "the column \"" + c.name + "\" is not a column of a table, so the rows cannot be changed";
      return;
    }
    origins.insert(c.originTable);
  }
  // Both counts are needed. A join of A and B that shows only columns of A has one origin but two
  // tables read, and is refused by the second test.
  if (origins.size() != 1 || reads.tables.size() > 1) {
    shape.whyReadOnly = "the query reads more than one table, so its rows cannot be changed";
    return;
  }
  const std::string table = *origins.begin();
  const std::vector<std::string> key = PrimaryKeyOf(connection, table);
  if (key.empty()) {
    shape.whyReadOnly = "the table \"" + table + "\" has no primary key, so a changed row could not be found again";
    return;
  }
  // Two result columns over one table column could be given different values, and no single value
  // could then be sent back for it.
  std::set<std::string> seen;
  for (const ColumnInfo& c : shape.columns)
    if (!seen.insert(c.originColumn).second) {
      shape.whyReadOnly = "the query shows the column \"" + c.originColumn + "\" twice, so its rows cannot be changed";
      return;
    }
  for (const std::string& k : key) {
    // Matched by origin name, so a renamed key column still counts. The indexes are stored in the
    // key's order: for the key (A, B) and the query SELECT B, A, keyColumns becomes 1, 0.
    auto it = std::find_if(shape.columns.begin(), shape.columns.end(),
                           [&](const ColumnInfo& c) { return EqualsIgnoringCase(c.originColumn, k); });
    if (it == shape.columns.end()) {
      shape.whyReadOnly = "the query does not show the key column \"" + k + "\", so a changed row could not be found again";
      // Parts of the key found so far are dropped, so a read-only shape carries no partial key.
      shape.keyColumns.clear();
      return;
    }
    shape.keyColumns.push_back(static_cast<int>(it - shape.columns.begin()));
  }
  // Set last, after every test has passed, because a non-empty table name is what marks the rows
  // as changeable.
  shape.table = table;
}

engine::TableShape TableShapeOf(const QueryShape& shape) {
  engine::TableShape table{shape.table, {}, shape.keyColumns};
  for (const ColumnInfo& c : shape.columns) table.columns.push_back({c.name, c.originColumn, c.comparesExactly});
  return table;
}

}  // namespace

// With repeated names the first column wins: for "ID" and "id", asking for "Id" gives 0.
int QueryShape::ColumnIndex(std::string_view name) const noexcept {
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (EqualsIgnoringCase(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

PreparedQuery PrepareQuery(Connection& connection, const std::string& source) {
  engine::Database& db = connection.Engine();
  if (source.find_first_not_of(" \t\r\n") == std::string::npos)
    throw RuntimeError(ErrorNumber::WrongArguments, "The recordset was given no query to open.");
  engine::TablesRead reads;
  std::string_view rest;
  std::unique_ptr<engine::Statement> prepared;
  try {
    prepared = db.Prepare(source, &rest, &reads);
  } catch (const engine::Failure& failure) {
    if (trace::Tracing()) trace::TellRefusedStatement(source, failure.message);
    FailToPrepare(connection, source, failure);
  }
  // Text of comments only passes the blank test above but prepares to null.
  if (!prepared) throw RuntimeError(ErrorNumber::WrongArguments, "The query \"" + source + "\" holds no statement.");
  // Blanks and semicolons may follow the statement: "SELECT 1; ;" is accepted, "SELECT 1; SELECT
  // 2" is not.
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "The query \"" + source + "\" holds more than one statement; a recordset opens one query.");
  // Both tests are needed, since a changing statement may also return columns. They come before
  // any step, so a refused command has not run.
  if (!prepared->ReadsOnly() || prepared->ColumnCount() == 0)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "\"" + source + "\" is not a query that reads rows; a recordset can only be opened on one.");
  auto shape = std::make_shared<QueryShape>();
  shape->source = source;
  shape->columns = DescribeColumns(db, *prepared);
  // Must follow DescribeColumns, whose origins it reads, and precede TableShapeOf, which copies
  // the table and key it sets.
  DecideWhereChangesGo(connection, reads, *shape);
  shape->tableShape = TableShapeOf(*shape);
  return PreparedQuery{Statement(connection, std::move(prepared), "reading " + source), std::move(shape)};
}

}  // namespace data
