#pragma once

#include "data/values/ColumnInfo.h"
#include "data/values/TextForm.h"
#include "data/values/Value.h"

namespace data {

// Turns a value written to a field into what its column holds: text is read
// as the column's type at once (in the given form), numbers and dates are
// carried over where they fit. Throws -2147217887 naming the column and the
// reason when the value cannot be stored; nothing is changed then.
Value ConvertForColumn(const Value& value, const ColumnInfo& column, const TextForm& form);

}  // namespace data
