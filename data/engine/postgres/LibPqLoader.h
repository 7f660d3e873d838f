#pragma once

namespace data::engine::postgres {

// The PostgreSQL client library is loaded the first time the engine calls
// it, not as the program starts: it brings some twenty libraries (TLS,
// Kerberos, LDAP) that work on a database file never needs. Gives the
// library's own function of that name; throws an engine Failure, saying
// why, when the library cannot be loaded (and tries again on the next call).
void* LibPqFunction(const char* name);

}  // namespace data::engine::postgres
