#pragma once

#include <string>
#include <string_view>

#include <libpq-fe.h>

#include "data/engine/Failure.h"

namespace data::engine::postgres {

// What a server's SQLSTATE means in the terms every engine reports.
ErrorKind KindOfState(std::string_view sqlState);

// The failure a server reported in `result`, in its own words and with its
// own SQLSTATE; when there is no result, or the connection broke, the
// connection's message tells it.
Failure FailureOf(const PGresult* result, PGconn* connection, const std::string& source);

// A failure of the connection itself (not reachable, login refused, cut).
Failure ConnectionFailure(ErrorKind kind, std::string message, const std::string& source, std::string sqlState);

// libpq's message without its trailing newline and the "ERROR:  " it puts first.
std::string Trimmed(const char* message);

}  // namespace data::engine::postgres
