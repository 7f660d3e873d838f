/*
 * Turns SQLite's result codes and messages into the layer's Failure, with a kind and, where the
 * message names one, the table or column concerned. Check lets success pass and otherwise throws
 * what FailureOf builds; FailureOf looks at the message first and at the code only after that.
 */
#include "data/engine/sqlite/SqliteFailure.h"

#include <sqlite3.h>

namespace data::engine::sqlite {

namespace {

constexpr std::string_view kNoSuchTable = "no such table: ";
constexpr std::string_view kNoSuchColumn = "no such column: ";

// SQLite names the column of a failed constraint as "table.column".
std::string AfterLastDot(const std::string& s) {
  // "UNIQUE constraint failed: item.code" gives "code"; a message without a dot comes back whole.
  const std::size_t dot = s.rfind('.');
  return dot == std::string::npos ? s : s.substr(dot + 1);
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.rfind(prefix, 0) == 0; }

// Needs the extended code: the low byte is the same for every constraint.
ErrorKind ConstraintKind(int extendedCode) {
  switch (extendedCode) {
    case SQLITE_CONSTRAINT_NOTNULL: return ErrorKind::NotNull;
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY: return ErrorKind::Unique;
    case SQLITE_CONSTRAINT_FOREIGNKEY: return ErrorKind::ForeignKey;
    case SQLITE_CONSTRAINT_CHECK: return ErrorKind::Check;
    default: return ErrorKind::Constraint;
  }
}

ErrorKind KindOf(int extendedCode) {
  // The low byte is the primary code: 2067, a unique constraint, gives 19, SQLITE_CONSTRAINT.
  switch (extendedCode & 0xFF) {
    case SQLITE_ERROR: return ErrorKind::BadStatement;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return ErrorKind::Busy;
    case SQLITE_CORRUPT: return ErrorKind::Corrupt;
    case SQLITE_NOTADB: return ErrorKind::NotADatabase;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH: return ErrorKind::CannotOpen;
    case SQLITE_READONLY: return ErrorKind::ReadOnly;
    case SQLITE_FULL: return ErrorKind::DiskFull;
    case SQLITE_IOERR: return ErrorKind::InputOutput;
    case SQLITE_CONSTRAINT: return ConstraintKind(extendedCode);
    case SQLITE_TOOBIG: return ErrorKind::TooBig;
    case SQLITE_MISMATCH: return ErrorKind::Mismatch;
    case SQLITE_RANGE: return ErrorKind::Range;
    default: return ErrorKind::Other;
  }
}

}  // namespace

std::string EngineSource() { return "SQLite " + std::string(sqlite3_libversion()); }

Failure FailureOf(int extendedCode, std::string message) {
  // A table renamed or dropped by another program shows only when a statement runs, with this code or another.
  if (StartsWith(message, kNoSuchTable)) {
    // Copied out before the message is moved from, as the order in which arguments are evaluated
    // is not fixed. "no such table: item" gives "item".
    std::string table = message.substr(kNoSuchTable.size());
    return Failure(ErrorKind::MissingTable, extendedCode, std::move(message), EngineSource(), std::move(table));
  }
  if (StartsWith(message, kNoSuchColumn)) {
    std::string column = message.substr(kNoSuchColumn.size());
    return Failure(ErrorKind::MissingColumn, extendedCode, std::move(message), EngineSource(), std::move(column));
  }
  const ErrorKind kind = KindOf(extendedCode);
  // Only these two kinds have a column taken from their message; for the others the subject stays
  // empty.
  std::string subject = kind == ErrorKind::NotNull || kind == ErrorKind::Unique ? AfterLastDot(message) : std::string();
  return Failure(kind, extendedCode, std::move(message), EngineSource(), std::move(subject));
}

// SQLITE_ROW and SQLITE_DONE are how a step reports success. Call this before using the handle
// again, since the code and message are those of its latest call.
void Check(int resultCode, sqlite3* db) {
  if (resultCode == SQLITE_OK || resultCode == SQLITE_ROW || resultCode == SQLITE_DONE) return;
  const char* message = db ? sqlite3_errmsg(db) : nullptr;
  throw FailureOf(db ? sqlite3_extended_errcode(db) : resultCode, message ? message : "unknown failure");
}

}  // namespace data::engine::sqlite
