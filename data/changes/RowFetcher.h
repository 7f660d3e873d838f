#pragma once

#include <optional>
#include <vector>

#include "data/connection/Query.h"
#include "data/connection/Statement.h"
#include "data/values/Value.h"

namespace data {

class Connection;

// Reads single rows of a recordset's table as the database holds them now,
// each found by its key: one prepared statement, run once per row, so that
// reading a row again costs the same whatever the table's size.
class RowFetcher {
 public:
  RowFetcher(Connection& connection, const QueryShape& shape);

  // Every column of the row whose key columns hold `row`'s key values (a
  // whole row of the recordset's columns); nullopt when no row has that key.
  std::optional<std::vector<Value>> Fetch(const std::vector<Value>& row);

 private:
  const QueryShape& shape_;
  Statement statement_;
};

}  // namespace data
