#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/values/ColumnInfo.h"
#include "data/connection/Statement.h"
#include "data/engine/TableShape.h"

namespace data {

class Connection;

// What a query delivers, and whether its rows can be sent back: only when
// every column is a plain column of one table (not read through a saved
// query) and the table's primary key is among them.
struct QueryShape {
  std::string source;
  std::vector<ColumnInfo> columns;
  std::string table;            // the table that changes go to; empty when the rows cannot be changed
  std::string whyReadOnly;      // when they cannot, why, in the learner's words
  std::vector<int> keyColumns;  // result columns that form the table's primary key
  // The same for the engine, to write the statements that send rows back or read them again.
  engine::TableShape tableShape;

  bool Updatable() const noexcept { return !table.empty(); }
  int ColumnIndex(std::string_view name) const noexcept;  // case-insensitive; -1 when absent
};

struct PreparedQuery {
  Statement statement;
  std::shared_ptr<const QueryShape> shape;
};

// Prepares a row-returning query. Anything else (a command that changes the
// file, several statements, an empty text) is refused.
PreparedQuery PrepareQuery(Connection& connection, const std::string& source);

}  // namespace data
