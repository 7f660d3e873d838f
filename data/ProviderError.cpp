/*
 * Turns a SQLite result code into an entry of the connection's Errors and a RuntimeError with the
 * same number and text. Both forms of ThrowProviderFailure end in the one that takes Errors, which
 * replaces the collection before it throws, so a handler finds the entry already there. The
 * extended code is kept in NativeError, while the choice of SQLSTATE and of plain words looks at
 * the primary code alone.
 */
#include "data/ProviderError.h"

#include <sqlite3.h>

#include "data/Connection.h"
#include "data/RuntimeError.h"

namespace data {

std::string SqlStateFor(int extendedCode) {
  // The low byte drops the extended part: SQLITE_CONSTRAINT_UNIQUE, 2067, gives 19,
  // SQLITE_CONSTRAINT, and so "23000".
  switch (extendedCode & 0xFF) {
    case SQLITE_OK: return "40001";  // a row changed meanwhile: a serialization failure
    case SQLITE_CONSTRAINT: return "23000";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "HYT00";
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_PERM:
    case SQLITE_AUTH: return "08001";
    case SQLITE_READONLY: return "25006";
    case SQLITE_ERROR: return "42000";
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE: return "22000";
    default: return "HY000";
  }
}

Error ProviderErrorEntry(int extendedCode, std::int32_t number, std::string description) {
  Error e;
  e.Number = number;
  e.NativeError = extendedCode;
  e.Source = "SQLite " + std::string(sqlite3_libversion());
  e.Description = std::move(description);
  e.SQLState = SqlStateFor(extendedCode);
  return e;
}

void ThrowProviderFailure(Errors& errors, int extendedCode, std::int32_t number, std::string description) {
  // The description is copied here because the throw below moves it away.
  errors.Replace({ProviderErrorEntry(extendedCode, number, description)});
  throw RuntimeError(number, std::move(description));
}

void ThrowProviderFailure(Connection& connection, int extendedCode, std::int32_t number, std::string description) {
  ThrowProviderFailure(connection.Errors(), extendedCode, number, std::move(description));
}

std::string EngineMessage(sqlite3* db) {
  // A failed open can leave no handle at all; sqlite3_errmsg is not asked then.
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  return message ? message : "unknown failure";
}

// SQLite's message for a code, in words a learner can follow.
std::string FailureInPlainWords(int code, const std::string& engine) {
  switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "the database file is in use by another program and stayed locked (" + engine + ")";
    case SQLITE_CORRUPT: return "the database file is damaged (" + engine + ")";
    case SQLITE_NOTADB: return "the file is not a database (" + engine + ")";
    case SQLITE_FULL: return "the disk is full (" + engine + ")";
    case SQLITE_IOERR: return "the file could not be read or written (" + engine + ")";
    case SQLITE_READONLY: return "the database file cannot be written (" + engine + ")";
    default: return engine;
  }
}

}  // namespace data
