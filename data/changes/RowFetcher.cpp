/*
 * Runs one prepared read-by-key statement again for a row at a time: bind the key, step once, copy
 * the columns out with Empty turned into Null, reset.
 */
#include "data/changes/RowFetcher.h"

#include "data/connection/Connection.h"
#include "data/engine/Database.h"
#include "data/values/ValueCodec.h"

namespace data {

RowFetcher::RowFetcher(Connection& connection, const QueryShape& shape)
    : shape_(shape), statement_(connection, connection.Engine().StatementFor(engine::SendStatement::ReadByKey, shape.tableShape), "reading rows of " + shape.table + " again") {}

std::optional<std::vector<Value>> RowFetcher::Fetch(const std::vector<Value>& row) {
  // A Fetch that threw midway skipped its Reset, so the statement is rewound before new values are
  // bound.
  statement_.Rewind();
  int index = 1;
  for (int k : shape_.keyColumns) {
    const auto c = static_cast<std::size_t>(k);
    statement_.Bind(index++, row[c], &shape_.columns[c]);
  }
  if (!statement_.Step()) {
    statement_.Reset();
    return std::nullopt;
  }
  std::vector<Value> values(shape_.columns.size());
  for (std::size_t c = 0; c < values.size(); ++c) {
    values[c] = ReadColumnValue(statement_.Engine(), static_cast<int>(c), shape_.columns[c]);
    if (values[c].IsEmpty()) values[c] = Value::Null();
  }
  statement_.Reset();
  return values;
}

}  // namespace data
