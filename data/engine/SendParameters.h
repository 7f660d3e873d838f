#pragma once

#include <vector>

#include "data/engine/ColumnMask.h"
#include "data/engine/RowSend.h"
#include "data/engine/TableShape.h"

namespace data::engine {

// The parameters of `kind` for `columns`, in the order SendStatement names
// them; for a grouped statement, one row's. ReadByKey's key is as read
// unless `keySide` says otherwise; ReadByRowIdentity takes none of the row's.
std::vector<Parameter> ParametersOf(SendStatement kind, const TableShape& shape, const ColumnMask& columns,
                                    RowSide keySide = RowSide::Read);

}  // namespace data::engine
