/*
 * Looks up an entry by its 0-based index and throws ItemNotFound outside the range: with two
 * entries, 0 and 1 are valid.
 */
#include "data/errors/Error.h"

#include "data/errors/RuntimeError.h"

namespace data {

const Error& Errors::Item(long index) const {
  if (index < 0 || index >= Count())
    throw RuntimeError(ErrorNumber::ItemNotFound,
                       "The Errors collection has no entry " + std::to_string(index) + "; it holds " +
                           std::to_string(Count()) + ".");
  return entries_[static_cast<std::size_t>(index)];
}

}  // namespace data
