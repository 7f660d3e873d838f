#pragma once

#include <string_view>

namespace data::engine {

// Where the SQL the data layer writes itself differs from one engine to
// another. Identifiers are quoted with double quotes in every engine.
struct Dialect {
  // The comparison that takes Null for a value like any other, so that a
  // Null read needs no statement of its own.
  std::string_view nullSafeEquals = " IS ";
  // The comparison of a primary key's column with its value as read: the
  // null-safe one where a key may hold Null, else plain `=`, which the
  // engine finds through the key's index.
  std::string_view keyEquals = " IS ";
  // Whether an INSERT returns the new row's key (RETURNING), which is then
  // the engine's LastInsertedRowId and finds the row again by its key;
  // otherwise the row is found by the engine's row number `_rowid_`.
  bool insertReturnsKey = false;
  // Whether a table's rows have numbers (`_rowid_`) to read them in order by.
  bool rowNumbers = true;
  // Whether one UPDATE may take many rows' values from a FROM (VALUES ...)
  // and give back the keys of the rows it changed (RETURNING), which lets a
  // large send go in groups of rows, one statement per group.
  bool updatesFromValues = false;
  // What follows a query, inside a transaction, so that the rows it reads
  // stay the transaction's until it ends: a row lock where the engine locks
  // rows; nothing where its write transaction holds the whole database.
  std::string_view lockRowsRead = "";
};

}  // namespace data::engine
