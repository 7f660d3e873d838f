#pragma once

#include <cstdint>
#include <string>

#include "data/errors/Error.h"
#include "data/engine/Failure.h"

namespace data {

class Connection;

// Where a failure of the engine becomes the program's run-time error and is
// recorded in the connection's Errors collection, which it replaces.
Error ProviderErrorEntry(const engine::Failure& failure, std::int32_t number, std::string description);
// The entry for a row that another writer changed or deleted: the engine
// did not fail, the optimistic check did.
Error ConflictErrorEntry(std::string source, std::string description);
[[noreturn]] void ThrowProviderFailure(Errors& errors, const engine::Failure& failure, std::int32_t number,
                                       std::string description);
[[noreturn]] void ThrowProviderFailure(Connection& connection, const engine::Failure& failure, std::int32_t number,
                                       std::string description);
// Records the entry alone and raises its number and description.
[[noreturn]] void ThrowProviderFailure(Connection& connection, Error entry);

// The failure of `what` ("reading tbl_Korisnici"), worded for the learner:
// the file it happened in and the engine's words, plainer where they can be.
[[noreturn]] void ThrowEngineFailure(Connection& connection, const engine::Failure& failure, const std::string& what);
// A value the engine would not take for a parameter of `what`; `column`
// names the column it was for, or is empty.
[[noreturn]] void ThrowValueNotPassed(Connection& connection, const engine::Failure& failure, const std::string& what,
                                      const std::string& column);
// The same words and number, for a failure that is reported later, away from its connection.
std::string EngineFailureText(const engine::Failure& failure, const std::string& what, const std::string& dataSource);
std::int32_t EngineFailureNumber(const engine::Failure& failure) noexcept;

// The SQLSTATE class that best names a kind of failure.
std::string SqlStateFor(engine::ErrorKind kind);

}  // namespace data
