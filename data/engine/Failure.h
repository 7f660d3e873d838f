#pragma once

#include <stdexcept>
#include <string>

namespace data::engine {

// What went wrong, in terms every engine can report; the layer above decides
// from this alone how to word a failure and whether it is one row's fault.
enum class ErrorKind {
  Other,
  BadStatement,   // the engine cannot run the SQL as written
  MissingTable,   // subject: the table's name
  MissingColumn,  // subject: the column's name
  Busy,           // another program holds the file (or the rows) and kept it past the busy wait
  ConnectionLost, // the database server went away, or the connection to it broke
  Corrupt,
  NotADatabase,
  CannotOpen,
  ReadOnly,
  DiskFull,
  InputOutput,
  NotNull,        // subject: the column left empty
  Unique,         // subject: the column whose value is taken
  ForeignKey,
  Check,
  Constraint,     // another rule of the table, e.g. a trigger's
  TooBig,
  Mismatch,
  Range,
};

// A failed engine call: the kind, the engine's own code (reported to the
// learner as NativeError) and its own words. `source` names the engine and
// its version, as the Errors collection shows them.
class Failure : public std::runtime_error {
 public:
  Failure(ErrorKind kind, int nativeCode, std::string message, std::string source, std::string subject = {})
      : std::runtime_error(message),
        kind(kind),
        nativeCode(nativeCode),
        message(std::move(message)),
        source(std::move(source)),
        subject(std::move(subject)) {}

  ErrorKind kind;
  int nativeCode;
  std::string message;
  std::string source;
  std::string subject;
  // The five characters of the SQL standard's state, when the engine gives them itself.
  std::string sqlState;
};

// A statement that failed this way undid its own work and leaves the rest of
// the transaction as it was: only the row it was sending is refused.
inline bool IsOneRowsRefusal(ErrorKind kind) noexcept {
  switch (kind) {
    case ErrorKind::NotNull:
    case ErrorKind::Unique:
    case ErrorKind::ForeignKey:
    case ErrorKind::Check:
    case ErrorKind::Constraint:
    case ErrorKind::TooBig:
    case ErrorKind::Mismatch:
    case ErrorKind::Range: return true;
    default: return false;
  }
}

}  // namespace data::engine
