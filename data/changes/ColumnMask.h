#pragma once

#include "data/engine/ColumnMask.h"

namespace data {

// The layer names the engine's set of columns as its own: a row's changed
// columns pass to the engine as they are kept.
using engine::ColumnMask;

}  // namespace data
