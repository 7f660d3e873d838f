#pragma once

#include <cstdint>
#include <string>

#include "data/Error.h"

struct sqlite3;

namespace data {

class Connection;

// Where a failure of SQLite is turned into the program's run-time error and
// recorded in the connection's Errors collection, which it replaces.
Error ProviderErrorEntry(int extendedCode, std::int32_t number, std::string description);
[[noreturn]] void ThrowProviderFailure(Errors& errors, int extendedCode, std::int32_t number, std::string description);
[[noreturn]] void ThrowProviderFailure(Connection& connection, int extendedCode, std::int32_t number,
                                       std::string description);

// SQLite's own words for the last failure on the handle, e.g. "no such table: x".
std::string EngineMessage(sqlite3* db);

// SQLite's message for a code, in words a learner can follow.
std::string FailureInPlainWords(int code, const std::string& engine);

// The SQLSTATE class that best names a SQLite result code.
std::string SqlStateFor(int extendedCode);

}  // namespace data
