#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "data/ColumnMask.h"
#include "data/Query.h"

namespace data {

// The statements of a send, as text, for the table a recordset's rows go to
// and the shape of one row's change. Parameters are numbered ?1, ?2, ... in
// the order each function names; the sender binds them in that order.
//
// Every comparison is `IS`, which matches Null as a value: a Null read needs
// no statement of its own, and a row whose key holds Null is still found.
// A column whose collation is not known to be BINARY is compared once more
// under BINARY: its own (NOCASE, RTRIM) would match a value another writer
// changed in case only.

// UPDATE: SET each changed column to its value now; WHERE the key IS its
// value as read AND each changed column IS its value as read, so that a row
// another writer changed in the same columns is not overwritten.
// Parameters: the changed values now, the key as read, the changed values as read.
std::string UpdateSql(const QueryShape& shape, const ColumnMask& changed);

// One UPDATE for `rows` rows that change the same columns of a table whose
// key is one column, each row's values given in a row of VALUES: its key as
// read, the changed values now, the changed values as read. It changes a row
// only where the key and the changed columns still hold what was read, as
// UpdateSql does for one row, and returns the key of every row it changed,
// so that a row missing from what it returns is a conflict.
// Parameters: row after row, the key as read, the changed values now, the
// changed values as read.
std::string GroupedUpdateSql(const QueryShape& shape, const ColumnMask& changed, std::size_t rows);
// The alias the group's VALUES take in that statement; a table of that name
// is not sent in groups.
inline constexpr std::string_view kGroupValuesAlias = "sent";

// DELETE: WHERE every column IS its value as read. Parameters: every value as read.
std::string DeleteSql(const QueryShape& shape);

// INSERT of the columns given a value (the others take their defaults).
// Parameters: the given values.
std::string InsertSql(const QueryShape& shape, const ColumnMask& given);

// The inserted row read back with what the database assigned, found by the
// key given to it (parameters: the key) or, when the database assigned the
// key, by the engine's row identity (parameter: the identity).
std::string ReadBackByKeySql(const QueryShape& shape);
std::string ReadBackByRowIdSql(const QueryShape& shape);

}  // namespace data
