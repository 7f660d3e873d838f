#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/engine/Statement.h"
#include "data/trace/Tracing.h"

namespace data {

class Connection;
class Value;
struct ColumnInfo;
namespace engine { class Failure; }
namespace trace { struct StatementRun; }

// A prepared statement of a connection's engine. Failures are provider
// failures of its connection; `what` names the work for the description
// ("reading tbl_Korisnici").
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql, std::string what);
  // The trace tells the text as the engine has it.
  Statement(Connection& connection, std::unique_ptr<engine::Statement> prepared, std::string what);
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) noexcept;
  ~Statement();

  // For reading columns, and for callers that judge a failed step themselves.
  engine::Statement& Engine() const noexcept { return *stmt_; }

  // True when a row is ready, false when done; throws on failure.
  bool Step();
  // As Step, but a failure is left to the caller as the engine's own.
  bool StepJudgedByCaller() {
    if (trace::Tracing()) return TracedStep(true);
    return stmt_->Step();
  }
  void Reset() noexcept {
    if (run_) EndTracedRun(true);
    stmt_->Reset();
  }
  void Rewind() noexcept {
    if (run_) EndTracedRun(false);
    stmt_->Rewind();
  }

  // Binds a value as the column holds it; every bind is checked. With
  // `valueOutlivesBinding` text is not copied: the value must stay unchanged
  // until the statement is reset or finalized.
  void Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding = false);
  void BindInteger(int index, std::int64_t value);
  // For the trace: the rows the coming run of a send's statement that finds
  // rows as they were read is to change; fewer changed are conflicts.
  void NoteRowsCarried(std::int64_t rows) {
    if (trace::Tracing()) NoteRowsCarriedForTrace(rows);
  }
  // For a caller that binds through Engine() itself: the value, for the trace.
  void NoteBound(int index, const Value& value) {
    if (trace::Tracing()) NoteBoundForTrace(index, value);
  }

  [[noreturn]] void Fail(const engine::Failure& failure) const;

 private:
  bool TracedStep(bool failureToCaller);
  trace::StatementRun& Run();
  void NoteBoundForTrace(int index, const Value& value);
  void NoteRowsCarriedForTrace(std::int64_t rows);
  // Tells the sink of a run that began and was not told yet.
  void EndTracedRun(bool unbind) noexcept;

  Connection* connection_;
  std::unique_ptr<engine::Statement> stmt_;
  std::string what_;
  std::string sql_;
  std::unique_ptr<trace::StatementRun> run_;  // only while the sink has a listener
};

// "name" with inner quotes doubled, for SQL that the layer builds.
std::string QuoteIdentifier(std::string_view name);

}  // namespace data
