/*
 * Copies the description into the base class before moving it into description_, as bases are
 * built before members.
 */
#include "data/errors/RuntimeError.h"

#include <utility>

namespace data {

RuntimeError::RuntimeError(std::int32_t number, std::string description)
    : std::runtime_error(description), number_(number), description_(std::move(description)) {}

}  // namespace data
