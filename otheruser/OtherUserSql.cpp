/*
 * Builds the text of three single-row statements and runs nothing; callers bind values by
 * parameter number.
 */
#include "otheruser/OtherUserSql.h"

#include "data/connection/Command.h"

namespace otheruser {

namespace {

std::string WhereKey(const std::string& key, std::size_t parameter) {
  return " WHERE " + data::QuoteIdentifier(key) + " = ?" + std::to_string(parameter);
}

}  // namespace

std::string ReadRowSql(const std::string& table, const std::string& key) {
  return "SELECT * FROM " + table + WhereKey(key, 1);
}

// With two columns, SET takes ?1 and ?2 and the key ?3. `columns` must not be empty, since SQL
// accepts no SET without an assignment.
std::string UpdateRowSql(const std::string& table, const std::string& key, const std::vector<std::string>& columns) {
  std::string sql = "UPDATE " + table + " SET ";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += data::QuoteIdentifier(columns[i]) + " = ?" + std::to_string(i + 1);
  }
  return sql + WhereKey(key, columns.size() + 1);
}

std::string DeleteRowSql(const std::string& table, const std::string& key) {
  return "DELETE FROM " + table + WhereKey(key, 1);
}

}  // namespace otheruser
