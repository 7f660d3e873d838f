/*
 * Builds the UPDATE, DELETE, INSERT and SELECT texts for changed rows from a query's shape and a
 * mask of columns. Each function that takes values starts a counter at 1 and passes it by
 * reference through the helpers, so the order in which the text is put together fixes the
 * parameter numbers; moving a step changes which value a marker stands for. Table and column names
 * from the shape are quoted, and row values enter the text only as markers.
 */
#include "data/SendSql.h"

#include <algorithm>
#include <vector>

#include "data/Statement.h"

namespace data {

namespace {

std::string Name(const QueryShape& shape, std::size_t c) { return QuoteIdentifier(shape.columns[c].originColumn); }

std::string Parameter(int& index) { return "?" + std::to_string(index++); }

// "column IS value", comparing exactly. The column's own collation (NOCASE,
// RTRIM) would take 'MILAN' for the 'Milan' that was read; the first term
// keeps the column's index usable, the second makes the match exact. A
// column known to compare byte for byte needs only the first.
std::string Compared(const QueryShape& shape, std::size_t c, const std::string& column, const std::string& value,
                     std::string_view is) {
  if (shape.columns[c].comparesExactly) return column + std::string(is) + value;
  // The marker appears twice but keeps one number, so the value is bound once: "name" IS ?2 AND
  // "name" COLLATE BINARY IS ?2. No blanks are added here, so the operator text must bring its
  // own.
  return column + std::string(is) + value + " AND " + column + " COLLATE BINARY" + std::string(is) + value;
}

std::string IsExactly(const QueryShape& shape, std::size_t c, int& index, bool isKey = false) {
  return Compared(shape, c, Name(shape, c), Parameter(index), isKey ? shape.dialect.keyEquals : shape.dialect.nullSafeEquals);
}

bool IsKey(const QueryShape& shape, std::size_t c) {
  return std::find(shape.keyColumns.begin(), shape.keyColumns.end(), static_cast<int>(c)) != shape.keyColumns.end();
}

std::string KeyCondition(const QueryShape& shape, int& index) {
  std::string where;
  // Numbers follow the order of keyColumns, not the order of the columns in the table. At least
  // one key column is needed, since UpdateSql appends its further terms with a leading AND.
  for (int k : shape.keyColumns)
    where += (where.empty() ? "" : " AND ") + IsExactly(shape, static_cast<std::size_t>(k), index, true);
  return where;
}

// Names the columns in the shape's order, so column c of a row read back belongs to
// shape.columns[c].
std::string EveryColumn(const QueryShape& shape) {
  std::string names;
  for (std::size_t c = 0; c < shape.columns.size(); ++c) names += (names.empty() ? "" : ", ") + Name(shape, c);
  return names;
}

// The engine's identity of a new row: its row number, or the key its INSERT returned.
std::string RowIdentity(const QueryShape& shape) {
  if (!shape.dialect.insertReturnsKey || shape.keyColumns.empty()) return "_rowid_";
  return Name(shape, static_cast<std::size_t>(shape.keyColumns.front()));
}

// Asks for the same column that RowIdentity names, so the value an INSERT returns can be bound as
// ?1 of ReadBackByRowIdSql.
std::string ReturningKey(const QueryShape& shape) {
  return shape.dialect.insertReturnsKey && !shape.keyColumns.empty() ? " RETURNING " + RowIdentity(shape) : "";
}

}  // namespace

std::string UpdateSql(const QueryShape& shape, const ColumnMask& changed) {
  const std::size_t n = shape.columns.size();
  std::string set;
  int index = 1;
  for (std::size_t c = 0; c < n; ++c)
    if (changed.Has(c)) set += (set.empty() ? "" : ", ") + Name(shape, c) + " = " + Parameter(index);
  // The counter runs on from SET: with one key column and two changed ones, SET takes ?1 and ?2,
  // the key ?3, the values as read ?4 and ?5.
  std::string where = KeyCondition(shape, index);
  for (std::size_t c = 0; c < n; ++c)
    if (changed.Has(c)) where += " AND " + IsExactly(shape, c, index);
  return "UPDATE " + QuoteIdentifier(shape.table) + " SET " + set + " WHERE " + where;
}

// UPDATE "t" SET "c" = "sent"."column2" FROM (VALUES (?1, ?2, ?3), ...) AS "sent"
// WHERE "t"."k" = "sent"."column1" AND "t"."c" IS "sent"."column3" RETURNING "k":
// VALUES names its columns column1, column2, ... in order.
std::string GroupedUpdateSql(const QueryShape& shape, const ColumnMask& changed, std::size_t rows) {
  const std::string table = QuoteIdentifier(shape.table), alias = QuoteIdentifier(kGroupValuesAlias);
  const auto key = static_cast<std::size_t>(shape.keyColumns.front());
  const auto valueColumn = [&](int n) { return alias + ".\"column" + std::to_string(n) + "\""; };
  std::vector<std::size_t> columns;
  changed.ForEach([&](std::size_t c) { columns.push_back(c); });
  const int changedCount = static_cast<int>(columns.size());
  // With two changed columns, column1 is the key, column2 and column3 the new values, column4 and
  // column5 the values as read. Each row then takes 1 + 2 * 2 = 5 parameters, so the second row
  // starts at ?6.
  std::string set, where = table + "." + Name(shape, key) + " = " + valueColumn(1);
  for (int i = 0; i < changedCount; ++i) {
    const std::size_t c = columns[static_cast<std::size_t>(i)];
    // SET names its target without the table, as SQL requires; WHERE qualifies it, because the
    // table may have a "column1" of its own.
    set += (set.empty() ? "" : ", ") + Name(shape, c) + " = " + valueColumn(2 + i);
    where += " AND " + Compared(shape, c, table + "." + Name(shape, c), valueColumn(2 + changedCount + i),
                                shape.dialect.nullSafeEquals);
  }
  std::string values;
  int index = 1;
  for (std::size_t r = 0; r < rows; ++r) {
    values += r == 0 ? "(" : ", (";
    for (int p = 0; p < 1 + 2 * changedCount; ++p) values += (p == 0 ? "" : ", ") + Parameter(index);
    values += ")";
  }
  return "UPDATE " + table + " SET " + set + " FROM (VALUES " + values + ") AS " + alias + " WHERE " + where +
         " RETURNING " + Name(shape, key);
}

std::string DeleteSql(const QueryShape& shape) {
  std::string where;
  int index = 1;
  // Parameters run in plain column order, key columns included where they stand; being a key only
  // selects the operator.
  for (std::size_t c = 0; c < shape.columns.size(); ++c)
    where += (where.empty() ? "" : " AND ") + IsExactly(shape, c, index, IsKey(shape, c));
  return "DELETE FROM " + QuoteIdentifier(shape.table) + " WHERE " + where;
}

std::string InsertSql(const QueryShape& shape, const ColumnMask& given) {
  const std::string table = QuoteIdentifier(shape.table);
  // With no column given, the lists below would be empty, which SQL does not accept.
  if (!given.Any()) return "INSERT INTO " + table + " DEFAULT VALUES" + ReturningKey(shape);
  std::string names, marks;
  int index = 1;
  for (std::size_t c = 0; c < shape.columns.size(); ++c)
    if (given.Has(c)) {
      // Names and markers grow together, and numbers count the given columns: columns 0 and 2 take
      // ?1 and ?2.
      names += (names.empty() ? "" : ", ") + Name(shape, c);
      marks += (marks.empty() ? "" : ", ") + Parameter(index);
    }
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")" + ReturningKey(shape);
}

std::string ReadBackByKeySql(const QueryShape& shape) {
  int index = 1;
  return "SELECT " + EveryColumn(shape) + " FROM " + QuoteIdentifier(shape.table) + " WHERE " +
         KeyCondition(shape, index);
}

std::string ReadBackByRowIdSql(const QueryShape& shape) {
  return "SELECT " + EveryColumn(shape) + " FROM " + QuoteIdentifier(shape.table) + " WHERE " + RowIdentity(shape) + " = ?1";
}

}  // namespace data
