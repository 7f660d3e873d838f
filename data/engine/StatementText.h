#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "data/engine/ColumnMask.h"
#include "data/engine/RowSend.h"
#include "data/engine/TableShape.h"

// What the engines' statements for the layer share; each engine words its
// own differences in a Spelling. Used by the engines only.

namespace data::engine {

struct Spelling {
  // The comparison that takes Null for a value like any other, so that a
  // Null read needs no statement of its own.
  std::string_view nullSafeEquals;
  // The comparison of a key's column with its value as read: the null-safe
  // one where a key may hold Null, else plain `=`, found through the key's index.
  std::string_view keyEquals;
  // What, written after a column, makes it compare text byte for byte.
  std::string_view exactCollation;
  // How the last inserted row is named: the engine's row number, or (empty)
  // the key that its INSERT returns.
  std::string_view rowNumber;
};

// "name", with inner quotes doubled: every engine of ours quotes so.
std::string QuotedName(std::string_view name);

std::string WriteStatement(const Spelling& spelling, SendStatement kind, const TableShape& shape, const Columns& columns,
                           std::size_t rows);

// The row's values that the parameters of `kind` for `columns` take, in the
// order its text numbers them; for a grouped statement, one row's.
// ReadByKey's key is as read unless `keySide` says otherwise;
// ReadByRowIdentity takes none of the row's.
std::vector<Parameter> ParametersOf(SendStatement kind, const TableShape& shape, const ColumnMask& columns,
                                    RowSide keySide = RowSide::Read);

// The table that a query reads whole, when it is `SELECT * FROM <name>` with
// a plain name and nothing else; empty otherwise.
std::string TableReadWhole(std::string_view query);

// "SELECT * FROM <table> ORDER BY <order>", each of `order` descending when
// `lastFirst`, and then only the first `rows` rows.
std::string WholeTableInOrder(const std::string& table, const std::vector<std::string>& order, bool lastFirst,
                              std::int64_t rows);

// "SELECT <rowNumber> FROM <table> WHERE <rowNumber> >= ?1 ORDER BY <rowNumber> LIMIT 1 OFFSET ?2"
// and "SELECT *, <rowNumber> FROM <table> WHERE <rowNumber> >= ?1 ORDER BY <rowNumber> LIMIT ?2".
std::string RowNumberAfter(const std::string& table, const std::string& rowNumber);
std::string RowsFrom(const std::string& table, const std::string& rowNumber);
// "SELECT <rowNumber> FROM <table> ORDER BY <rowNumber> DESC LIMIT 1 OFFSET ?1".
std::string RowNumberFromEnd(const std::string& table, const std::string& rowNumber);

}  // namespace data::engine
