#pragma once

#include <cstddef>

namespace data {

// Rows go in blocks of this many wherever the layer handles many at once:
// the row store keeps them so, the reader hands them over so, a send makes
// rows as read into values so, and the change set's pool grows its chunks to
// so many rows' slots. Large enough that a block's own cost is small against
// its rows, small enough that the first block of a large table is read at once.
inline constexpr std::size_t kRowsPerBlock = 1024;

// Of a client recordset's first block, Open reads this many rows itself
// where the reader's thread counts, more than any first screen of a grid
// shows; the thread reads the rest of that block before it counts.
inline constexpr std::size_t kRowsReadAtOpen = 64;

}  // namespace data
