/*
 * Prepares a recordset's query and finds out whether its rows can be changed. PrepareQuery
 * compiles the text under an authorizer that notes the tables and views read, refuses what is not
 * exactly one reading statement, describes the columns and then lets DecideWhereChangesGo complete
 * the shape. A query that can be read but not changed is no failure: it gets a reason in
 * whyReadOnly. The table and keyColumns are filled in only when the rows come from one table whose
 * whole key is shown.
 */
#include "data/Query.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <sqlite3.h>

#include "data/Connection.h"
#include "data/ProviderError.h"
#include "data/RuntimeError.h"

namespace data {

namespace {

// Independent of the locale, unlike std::tolower.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Column and table names compare as SQLite compares them: ASCII letters in any case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// Filled in while SQLite prepares the statement: which tables it reads, and
// whether any of them is read on behalf of a view.
struct Reads {
  std::set<std::string> tables;
  std::set<std::string> views;
};

// SQLite calls this for each access it compiles. The last argument names the view or trigger that
// causes a read, so a table reached through a view is noted under the view's name. SQLITE_OK lets
// the access through.
int NoteReads(void* context, int action, const char* table, const char*, const char*, const char* viewOrTrigger) {
  auto* reads = static_cast<Reads*>(context);
  if (action == SQLITE_READ && table) {
    if (viewOrTrigger) reads->views.insert(viewOrTrigger);
    else reads->tables.insert(table);
  }
  return SQLITE_OK;
}

// Fails with the numbers a program expects for a missing table or a bad query.
[[noreturn]] void FailToPrepare(Connection& connection, const std::string& source) {
  sqlite3* db = connection.Handle();
  const int code = sqlite3_extended_errcode(db);
  const std::string engine = EngineMessage(db);
  const std::string inFile = " (in \"" + connection.DataSource() + "\")";
  // rfind with position 0 tests the prefix alone. It is 15 characters long, so "no such table: x"
  // leaves "x"; the column prefix below has 16.
  if (engine.rfind("no such table: ", 0) == 0)
    ThrowProviderFailure(connection, code, ErrorNumber::TableNotFound,
                         "The database has no table or saved query named \"" + engine.substr(15) + "\"" + inFile +
                             "; the query was: " + source);
  if (engine.rfind("no such column: ", 0) == 0)
    ThrowProviderFailure(connection, code, ErrorNumber::CommandError,
                         "The query names a column that does not exist: \"" + engine.substr(16) + "\"" + inFile +
                             "; the query was: " + source);
  if ((code & 0xFF) == SQLITE_ERROR)
    ThrowProviderFailure(connection, code, ErrorNumber::CommandError,
                         "The query cannot be run: " + engine + inFile + "; the query was: " + source);
  ThrowProviderFailure(connection, code, ErrorNumber::ProviderFailure,
                       "The query cannot be run: " + engine + inFile + "; the query was: " + source);
}

std::vector<ColumnInfo> DescribeColumns(sqlite3* db, sqlite3_stmt* stmt) {
  std::vector<ColumnInfo> columns(static_cast<std::size_t>(sqlite3_column_count(stmt)));
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    ColumnInfo& c = columns[static_cast<std::size_t>(i)];
    const char* name = sqlite3_column_name(stmt, i);
    c.name = name ? name : "";
    const char* declared = sqlite3_column_decltype(stmt, i);
    ClassifyDeclaredType(declared ? declared : "", c);
    const char* database = sqlite3_column_database_name(stmt, i);
    const char* table = sqlite3_column_table_name(stmt, i);
    const char* origin = sqlite3_column_origin_name(stmt, i);
    // An expression such as a + 1 has no origin. Its origin fields stay empty, which later makes
    // the whole query read-only.
    if (!database || !table || !origin) continue;
    c.originDatabase = database, c.originTable = table, c.originColumn = origin;
    int notNull = 0, primaryKey = 0, autoIncrement = 0;
    if (sqlite3_table_column_metadata(db, database, table, origin, nullptr, nullptr, &notNull, &primaryKey,
                                      &autoIncrement) == SQLITE_OK) {
      c.notNull = notNull != 0, c.primaryKey = primaryKey != 0, c.autoIncrement = autoIncrement != 0;
    }
  }
  return columns;
}

// The primary key columns of a table, as the table declares them.
std::vector<std::string> PrimaryKeyOf(Connection& connection, const std::string& table) {
  // pk is 0 for a column outside the key and otherwise its place in the key, from 1, so the order
  // is that of the key, not of the table's columns.
  Statement info(connection, "SELECT name FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk", "reading the key of " + table);
  const int rc = sqlite3_bind_text(info.get(), 1, table.c_str(), -1, SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) info.Fail(rc);
  std::vector<std::string> key;
  while (info.Step()) key.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 0)));
  return key;
}

void DecideWhereChangesGo(Connection& connection, const Reads& reads, QueryShape& shape) {
  if (!reads.views.empty()) {
    shape.whyReadOnly = "\"" + *reads.views.begin() + "\" is a saved query; its rows can be read but not changed";
    return;
  }
  std::set<std::string> origins;
  for (const ColumnInfo& c : shape.columns) {
    // A table in temp or in an attached database also counts as unchangeable here.
    if (c.originTable.empty() || c.originDatabase != "main") {
      shape.whyReadOnly = "the column \"" + c.name + "\" is not a column of a table, so the rows cannot be changed";
      return;
    }
    origins.insert(c.originTable);
  }
  // A table can be read without showing a column: SELECT a FROM t WHERE id IN (SELECT id FROM u)
  // has the origin t alone but reads t and u.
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
  std::set<std::string> seen;
  for (const ColumnInfo& c : shape.columns)
    if (!seen.insert(c.originColumn).second) {
      shape.whyReadOnly = "the query shows the column \"" + c.originColumn + "\" twice, so its rows cannot be changed";
      return;
    }
  for (const std::string& k : key) {
    auto it = std::find_if(shape.columns.begin(), shape.columns.end(),
                           [&](const ColumnInfo& c) { return EqualsIgnoringCase(c.originColumn, k); });
    if (it == shape.columns.end()) {
      shape.whyReadOnly = "the query does not show the key column \"" + k + "\", so a changed row could not be found again";
      // Part of a key could match several rows, so none of it is kept.
      shape.keyColumns.clear();
      return;
    }
    // The indexes follow the key's order: with the key (a, b) and a query showing b, a this gives
    // 1, 0.
    shape.keyColumns.push_back(static_cast<int>(it - shape.columns.begin()));
  }
  shape.table = table;
}

}  // namespace

int QueryShape::ColumnIndex(std::string_view name) const noexcept {
  // The first of several columns with the same name wins.
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (EqualsIgnoringCase(columns[i].name, name)) return static_cast<int>(i);
  return -1;
}

PreparedQuery PrepareQuery(Connection& connection, const std::string& source) {
  sqlite3* db = connection.Handle();
  if (source.find_first_not_of(" \t\r\n") == std::string::npos)
    throw RuntimeError(ErrorNumber::WrongArguments, "The recordset was given no query to open.");
  Reads reads;
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  // The authorizer is in place for this one prepare: it points at a local, and the key query
  // prepared later must not add its own reads.
  sqlite3_set_authorizer(db, NoteReads, &reads);
  const int rc = sqlite3_prepare_v2(db, source.c_str(), static_cast<int>(source.size()), &raw, &tail);
  sqlite3_set_authorizer(db, nullptr, nullptr);
  Statement statement(connection, raw, "reading " + source);
  if (rc != SQLITE_OK) FailToPrepare(connection, source);
  // Text with only a comment or a semicolon prepares without error and gives no statement.
  if (!raw) throw RuntimeError(ErrorNumber::WrongArguments, "The query \"" + source + "\" holds no statement.");
  // "SELECT 1; " passes; "SELECT 1; SELECT 2" leaves a tail and is refused.
  if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "The query \"" + source + "\" holds more than one statement; a recordset opens one query.");
  // Both tests are needed: INSERT ... RETURNING has columns but writes, while BEGIN counts as
  // read-only but has no columns.
  if (!sqlite3_stmt_readonly(raw) || sqlite3_column_count(raw) == 0)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "\"" + source + "\" is not a query that reads rows; a recordset can only be opened on one.");
  auto shape = std::make_shared<QueryShape>();
  shape->source = source;
  shape->columns = DescribeColumns(db, raw);
  DecideWhereChangesGo(connection, reads, *shape);
  return PreparedQuery{std::move(statement), std::move(shape)};
}

}  // namespace data
