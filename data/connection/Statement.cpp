/*
 * Wraps an engine statement so that its failures become errors of the connection and its runs can
 * be followed in the trace. While tracing is on, bound values gather in a StatementRun, created on
 * first use, and steps go through TracedStep, which reports the run when it finishes or fails. A
 * run left early is reported by Reset, Rewind, assignment or destruction.
 */
#include "data/connection/Statement.h"

#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Database.h"
#include "data/trace/StatementRun.h"
#include "data/trace/Tracing.h"

namespace data {

Statement::Statement(Connection& connection, std::string_view sql, std::string what)
    : connection_(&connection), what_(std::move(what)), sql_(sql) {
  // When the text holds no statement, stmt_ stays null and sql_ keeps the text as given.
  try {
    stmt_ = connection.Engine().Prepare(sql);
    if (stmt_) sql_ = stmt_->Text();
  } catch (const engine::Failure& failure) {
    if (trace::Tracing()) trace::TellRefusedStatement(sql_, failure.message);
    Fail(failure);
  }
}

// The text is read from the member stmt_, not from the moved parameter; this relies on stmt_ being
// declared before sql_.
Statement::Statement(Connection& connection, std::unique_ptr<engine::Statement> prepared, std::string what)
    : connection_(&connection), stmt_(std::move(prepared)), what_(std::move(what)), sql_(stmt_ ? stmt_->Text() : "") {}

Statement::Statement(Statement&&) noexcept = default;

Statement& Statement::operator=(Statement&& other) noexcept {
  // The run of the statement about to be replaced must be told while its text is still here.
  if (run_) EndTracedRun(true);
  connection_ = other.connection_;
  stmt_ = std::move(other.stmt_);
  what_ = std::move(other.what_);
  sql_ = std::move(other.sql_);
  run_ = std::move(other.run_);
  return *this;
}

Statement::~Statement() {
  if (run_ && stmt_) EndTracedRun(true);
}

bool Statement::Step() {
  if (trace::Tracing()) return TracedStep(false);
  try {
    return stmt_->Step();
  } catch (const engine::Failure& failure) {
    Fail(failure);
  }
}

void Statement::NoteBoundForTrace(int index, const Value& value) { (run_ ? *run_ : Run()).Bound(index, value); }

void Statement::NoteRowsCarriedForTrace(std::int64_t rows) { Run().rowsCarried = rows; }

trace::StatementRun& Statement::Run() {
  if (!run_) run_ = std::make_unique<trace::StatementRun>();
  return *run_;
}

// A query of three rows is reported at its fourth step, with 3 as the count. With
// `failureToCaller` the engine's failure passes on unchanged and Errors is not touched.
bool Statement::TracedStep(bool failureToCaller) {
  trace::StatementRun& run = Run();
  run.Begin();
  try {
    const bool row = stmt_->Step();
    if (row) {
      ++run.rowsReturned;
      return true;
    }
    // A changing statement reports the rows it changed, read at once because a later statement
    // would replace that number.
    run.Done(sql_, stmt_->ReadsOnly() ? run.rowsReturned : connection_->Engine().RowsChanged(), stmt_->ReadsOnly());
    return false;
  } catch (const engine::Failure& failure) {
    run.Refused(sql_, failure.message);
    if (failureToCaller) throw;
    Fail(failure);
  }
}

void Statement::EndTracedRun(bool unbind) noexcept {
  // Reports only the rows delivered so far: 2 if the reader stopped after two of ten.
  if (run_->started) run_->Done(sql_, run_->rowsReturned, true);
  if (unbind) run_->Unbound();
}

void Statement::Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding) {
  if (trace::Tracing()) Run().Bound(index, value);
  try {
    BindColumnValue(*stmt_, index, value, column, valueOutlivesBinding);
  } catch (const engine::Failure& failure) {
    ThrowValueNotPassed(*connection_, failure, what_, column ? column->name : std::string());
  }
}

void Statement::BindInteger(int index, std::int64_t value) {
  if (trace::Tracing()) Run().Bound(index, Value::Integer(value));
  try {
    stmt_->BindInteger(index, value);
  } catch (const engine::Failure& failure) {
    Fail(failure);
  }
}

void Statement::Fail(const engine::Failure& failure) const { ThrowEngineFailure(*connection_, failure, what_); }

// The name a"b becomes "a""b", so a quote inside it cannot end the identifier early.
std::string QuoteIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace data
