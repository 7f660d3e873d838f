/*
 * Turns a failure of the database engine into the run-time error a program sees, and records it in
 * the connection's Errors collection on the way. The wording functions build the description,
 * SqlStateFor and EngineFailureNumber choose the codes, and ProviderErrorEntry joins them into one
 * entry. The throwing functions replace the collection's content before they throw, so a handler
 * that looks at Errors finds the entry for the error it caught.
 */
#include "data/connection/ProviderError.h"

#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/PasswordMask.h"

namespace data {

namespace {

// A row changed meanwhile is a serialization failure.
constexpr const char* kSerializationFailure = "40001";
constexpr int kNoEngineCode = 0;

// The engine's words stay in brackets behind the plainer ones; a kind without a wording of its own
// gives the engine's words alone.
std::string PlainWords(const engine::Failure& failure) {
  const std::string& engine = failure.message;
  using K = engine::ErrorKind;
  switch (failure.kind) {
    case K::Busy: return "the database is in use by another program and stayed locked (" + engine + ")";
    case K::ConnectionLost: return "the connection to the database server was lost (" + engine + ")";
    case K::Corrupt: return "the database file is damaged (" + engine + ")";
    case K::NotADatabase: return "the file is not a database (" + engine + ")";
    case K::DiskFull: return "the disk is full (" + engine + ")";
    case K::InputOutput: return "the file could not be read or written (" + engine + ")";
    case K::ReadOnly: return "the database file cannot be written (" + engine + ")";
    default: return engine;
  }
}

}  // namespace

std::string SqlStateFor(engine::ErrorKind kind) {
  using K = engine::ErrorKind;
  // Kinds share a state where SQLSTATE has one class for them: a duplicate key and a missing
  // required value are both 23000. Kinds not listed, such as Corrupt or DiskFull, end as HY000,
  // the general error.
  switch (kind) {
    case K::NotNull:
    case K::Unique:
    case K::ForeignKey:
    case K::Check:
    case K::Constraint: return "23000";
    case K::Busy: return "HYT00";
    case K::CannotOpen:
    case K::NotADatabase: return "08001";
    case K::ConnectionLost: return "08006";
    case K::ReadOnly: return "25006";
    case K::BadStatement:
    case K::MissingTable:
    case K::MissingColumn: return "42000";
    case K::TooBig:
    case K::Mismatch:
    case K::Range: return "22000";
    default: return "HY000";
  }
}

Error ProviderErrorEntry(const engine::Failure& failure, std::int32_t number, std::string description) {
  Error e;
  e.Number = number;
  e.NativeError = failure.nativeCode;
  e.Source = failure.source;
  e.Description = std::move(description);
  // A state the engine supplied is more exact than one derived from the kind, so the derived one
  // only fills a gap.
  e.SQLState = failure.sqlState.empty() ? SqlStateFor(failure.kind) : failure.sqlState;
  return e;
}

Error ConflictErrorEntry(std::string source, std::string description) {
  Error e;
  e.Number = ErrorNumber::RowNotLocatable;
  e.NativeError = kNoEngineCode;
  e.Source = std::move(source);
  e.Description = std::move(description);
  e.SQLState = kSerializationFailure;
  return e;
}

void ThrowProviderFailure(Errors& errors, const engine::Failure& failure, std::int32_t number,
                          std::string description) {
  // The description is copied into the entry here because the throw below still needs it and moves
  // it away.
  errors.Replace({ProviderErrorEntry(failure, number, description)});
  throw RuntimeError(number, std::move(description));
}

void ThrowProviderFailure(Connection& connection, const engine::Failure& failure, std::int32_t number,
                          std::string description) {
  ThrowProviderFailure(connection.Errors(), failure, number, std::move(description));
}

void ThrowProviderFailure(Connection& connection, Error entry) {
  // Built before the entry is moved into the collection, which would leave its description
  // unusable.
  RuntimeError error(entry.Number, entry.Description);
  connection.Errors().Replace({std::move(entry)});
  throw error;
}

std::string EngineFailureText(const engine::Failure& failure, const std::string& what, const std::string& dataSource) {
  // With the work "reading T", the source "a.mdb" and a full disk this gives: reading T in "a.mdb"
  // failed: the disk is full (engine's words).
  return what + " in \"" + engine::WithoutPasswords(dataSource) + "\" failed: " + PlainWords(failure) + ".";
}

std::int32_t EngineFailureNumber(const engine::Failure& failure) noexcept {
  return failure.kind == engine::ErrorKind::MissingTable ? ErrorNumber::TableNotFound : ErrorNumber::ProviderFailure;
}

void ThrowEngineFailure(Connection& connection, const engine::Failure& failure, const std::string& what) {
  ThrowProviderFailure(connection, failure, EngineFailureNumber(failure),
                       EngineFailureText(failure, what, connection.DataSource()));
}

void ThrowValueNotPassed(Connection& connection, const engine::Failure& failure, const std::string& what,
                         const std::string& column) {
  // An empty column name drops the whole phrase, leaving "the value could not be passed".
  const std::string name = column.empty() ? "" : " for the column \"" + column + "\"";
  ThrowProviderFailure(connection, failure, ErrorNumber::ProviderFailure,
                       what + " failed: the value" + name + " could not be passed to the database (" + failure.message +
                           ").");
}

}  // namespace data
