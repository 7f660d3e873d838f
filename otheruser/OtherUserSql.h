#pragma once

#include <string>
#include <vector>

namespace otheruser {

// The other user's statements on one row of a table, found by its key.
// Every value is a parameter (?1, ?2, ... in order) and every column's name
// is quoted, so nothing typed into a box and no name read from the
// database can change what a statement does. `table` is the program's own
// name, written as the chapters write it.
std::string ReadRowSql(const std::string& table, const std::string& key);
// SET every column of `columns` in order, then WHERE the key: the key's
// value is the last parameter.
std::string UpdateRowSql(const std::string& table, const std::string& key, const std::vector<std::string>& columns);
std::string DeleteRowSql(const std::string& table, const std::string& key);

}  // namespace otheruser
