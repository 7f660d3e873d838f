/*
 * Turns what libpq reports about a failed command or connection into a Failure with a kind, a
 * message, a SQLSTATE and, for some kinds, the column or table concerned. FailureOf asks the
 * result first and the connection where the result is silent, then lets KindOfState sort the
 * SQLSTATE. ConnectionFailure serves callers that already know the kind and have no server result
 * to read. Nothing here keeps state or throws the Failure it builds; that is left to the caller.
 */
#include "data/engine/postgres/PostgresFailure.h"

namespace data::engine::postgres {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The name the server quotes first in its message: relation "x" does not exist.
std::string FirstQuoted(const std::string& message) {
  const std::size_t open = message.find('"');
  if (open == std::string::npos) return {};
  const std::size_t close = message.find('"', open + 1);
  return close == std::string::npos ? std::string() : message.substr(open + 1, close - open - 1);
}

// A unique violation names its columns in the detail: Key ("Username")=(x) already exists.
std::string KeyColumnsOf(const char* detail) {
  // Takes the text between "Key (" and ")=" and drops the quotes around it, so the detail above
  // gives Username; a null detail or another wording gives an empty string.
  if (!detail) return {};
  const std::string d = detail;
  const std::size_t open = d.find("Key (");
  if (open == std::string::npos) return {};
  const std::size_t close = d.find(")=", open);
  if (close == std::string::npos) return {};
  std::string columns = d.substr(open + 5, close - open - 5);
  if (columns.size() >= 2 && columns.front() == '"' && columns.back() == '"') columns = columns.substr(1, columns.size() - 2);
  return columns;
}

// A null result and a field the server left out both give empty text, so FailureOf needs no null
// checks of its own.
std::string Field(const PGresult* result, int field) {
  const char* value = result ? PQresultErrorField(result, field) : nullptr;
  return value ? value : "";
}

}  // namespace

std::string Trimmed(const char* message) {
  std::string m = message ? message : "";
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
  for (std::string_view prefix : {"ERROR:  ", "FATAL:  "})
    if (StartsWith(m, prefix)) m.erase(0, prefix.size());
  // FailureOf compares with this exact text to learn that a source had nothing to say, so the two
  // must change together.
  return m.empty() ? "unknown failure" : m;
}

// Exact codes come before the test for their two-character class, which catches the rest: 23505 is
// Unique, while 23001 falls through to Constraint.
ErrorKind KindOfState(std::string_view s) {
  if (s == "23502") return ErrorKind::NotNull;
  if (s == "23505") return ErrorKind::Unique;
  if (s == "23503") return ErrorKind::ForeignKey;
  if (s == "23514") return ErrorKind::Check;
  if (StartsWith(s, "23")) return ErrorKind::Constraint;
  if (s == "42P01") return ErrorKind::MissingTable;
  if (s == "42703") return ErrorKind::MissingColumn;
  if (StartsWith(s, "42")) return ErrorKind::BadStatement;
  if (s == "55P03" || s == "40P01" || s == "40001") return ErrorKind::Busy;
  if (s == "22001") return ErrorKind::TooBig;
  if (s == "22003" || s == "22008") return ErrorKind::Range;
  if (StartsWith(s, "22")) return ErrorKind::Mismatch;
  if (s == "25006") return ErrorKind::ReadOnly;
  if (s == "53100") return ErrorKind::DiskFull;
  if (StartsWith(s, "08") || s == "57P01" || s == "57P02" || s == "57P03") return ErrorKind::ConnectionLost;
  if (StartsWith(s, "28") || s == "3D000") return ErrorKind::CannotOpen;
  if (s == "XX001" || s == "XX002") return ErrorKind::Corrupt;
  return ErrorKind::Other;
}

Failure FailureOf(const PGresult* result, PGconn* connection, const std::string& source) {
  std::string state = Field(result, PG_DIAG_SQLSTATE);
  std::string message = Field(result, PG_DIAG_MESSAGE_PRIMARY);
  const bool broken = PQstatus(connection) == CONNECTION_BAD;
  if (message.empty()) message = Trimmed(result ? PQresultErrorMessage(result) : PQerrorMessage(connection));
  if (message == "unknown failure") message = Trimmed(PQerrorMessage(connection));
  if (state.empty()) state = broken ? "08006" : "HY000";
  // A broken connection outranks the server's code when the kind is chosen, but that code still
  // reaches the caller in sqlState.
  ErrorKind kind = broken ? ErrorKind::ConnectionLost : KindOfState(state);
  std::string subject;
  switch (kind) {
    case ErrorKind::NotNull: subject = Field(result, PG_DIAG_COLUMN_NAME); break;
    case ErrorKind::Unique: subject = KeyColumnsOf(result ? PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL) : nullptr); break;
    case ErrorKind::MissingTable:
    case ErrorKind::MissingColumn: subject = FirstQuoted(message); break;
    default: break;
  }
  // The message is moved away here, so the subject has to be cut out of it before this point.
  Failure failure(kind, 0, std::move(message), source, std::move(subject));
  failure.sqlState = std::move(state);
  return failure;
}

Failure ConnectionFailure(ErrorKind kind, std::string message, const std::string& source, std::string sqlState) {
  Failure failure(kind, 0, std::move(message), source);
  failure.sqlState = std::move(sqlState);
  return failure;
}

}  // namespace data::engine::postgres
