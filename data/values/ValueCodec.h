#pragma once

#include <string>
#include <string_view>

#include "data/values/ColumnInfo.h"
#include "data/values/Value.h"
#include "data/engine/Statement.h"

namespace data {

// How values pass between the engine and the layer. A value read maps back
// to exactly what the file holds, so the values read can serve as the
// originals that a send compares with: a date becomes a DateTime only when
// its text is in the column's canonical form, otherwise it stays the text it is.

Value ReadColumnValue(const engine::Statement& statement, int index, const ColumnInfo& column);
// The text form of the value ReadColumnValue would give, appended to `out`
// straight from the statement's own bytes.
void AppendColumnText(const engine::Statement& statement, int index, const ColumnInfo& column, std::string& out);

// Throws engine::Failure when the engine refuses the value. Text is bound
// without a copy when `valueOutlivesBinding`: the caller keeps the value
// unchanged until the statement is reset or finalized.
void BindColumnValue(engine::Statement& statement, int index, const Value& value, const ColumnInfo* column,
                     bool valueOutlivesBinding = false);

// True when `text` is the canonical form of a date of a column with or
// without times (see CanonicalDateText); `d` then holds it.
bool ReadCanonicalDate(std::string_view text, bool withTime, DateTime& d);

// "YYYY-MM-DD", or "YYYY-MM-DD HH:MM:SS" for a column with times or a time
// other than midnight.
std::string CanonicalDateText(const DateTime& d, bool withTime);

}  // namespace data
