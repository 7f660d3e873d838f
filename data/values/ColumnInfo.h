#pragma once

#include <string>
#include <string_view>

#include "data/values/Constants.h"

namespace data {

// What the layer makes of a column's declared type.
enum class ColumnKind { Integer, Double, Boolean, Date, Text, Other };

// One result column of a query: its name, its declared type and, when it is
// a plain column of a table, where it comes from and what the table says of it.
struct ColumnInfo {
  std::string name;
  std::string declaredType;
  ColumnKind kind = ColumnKind::Other;
  bool dateWithTime = false;  // DATETIME/TIMESTAMP: stored with the time of day always
  long definedSize = 0;       // characters for text columns with a declared size, else 0

  std::string originDatabase, originTable, originColumn;  // empty for computed columns
  bool ownTable = false;  // of a table of the database's own, which a send can reach by its name
  bool notNull = false, primaryKey = false, autoIncrement = false;
  bool comparesExactly = false;  // known to compare text byte for byte

  DataTypeEnum AdoType() const noexcept;
};

// Classifies a declared type by the words it contains ("VARCHAR(50)",
// "DATE", "INTEGER", ...), as SQLite's own affinity rules do, with dates and
// yes/no columns told apart.
void ClassifyDeclaredType(std::string_view declared, ColumnInfo& column);

}  // namespace data
