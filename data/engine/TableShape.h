#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace data::engine {

// One column of a query's rows as a statement of the engine's names it.
struct ShapeColumn {
  std::string shown;    // the name the query gives it
  std::string inTable;  // its own name in the table; empty for a computed column
  // Whether the column compares text byte for byte; otherwise its collation
  // could take another writer's 'MILAN' for the 'Milan' that was read.
  bool comparesExactly = false;
  bool operator==(const ShapeColumn&) const = default;
};

// The table a query's rows come from, as the statements that send them back
// or read the table again need it: the columns in the query's order, and the
// positions of those that form the table's key. `table` is empty when the
// rows go to no table.
struct TableShape {
  std::string table;
  std::vector<ShapeColumn> columns;
  std::vector<int> key;
  bool operator==(const TableShape&) const = default;
};

// Columns by their position among the shape's, in ascending order.
using Columns = std::vector<std::size_t>;

// The statements an engine writes for the layer from a table's shape.
// Parameters are numbered ?1, ?2, ... in the order each names.
enum class SendStatement {
  // SET each of `columns` to its value now, WHERE the key and each of
  // `columns` hold exactly what was read. Parameters: the values now, the
  // key as read, the values as read.
  Update,
  // One Update for `rows` rows changing the same `columns` of a table keyed
  // by one column; it returns the key of every row it changed. Parameters,
  // row after row: the key as read, the values now, the values as read.
  GroupedUpdate,
  // WHERE every column holds exactly what was read. Parameters: every value as read.
  Delete,
  // Of `columns` (none: every default). Parameters: their values. It returns
  // the new row's identity where the engine has no row numbers.
  Insert,
  // Every column of the row whose key holds exactly the values given.
  ReadByKey,
  // Every column of the row the last Insert added; parameter: its identity.
  ReadByRowIdentity,
};

// What an engine can do that the layer above chooses its way by.
enum class Feature {
  // Each row of a table has a number of its own, in the order rows were added.
  RowNumbers,
  // CountRows may run on the handle between two steps of a reading under way.
  CountWhileReading,
};

}  // namespace data::engine
