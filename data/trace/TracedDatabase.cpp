/*
 * Wraps a database so that its transaction steps are told to the trace as they pass through. Step
 * and Rollback time the wrapped call, and Told turns the result into an event and hands it to
 * Tell. The remaining methods forward to inner_ unchanged, so statements from Prepare and the
 * BeginRead and EndRead pair are not told from here. Traced is the way in: it takes ownership of a
 * database and returns the wrapper in its place.
 */
#include "data/trace/TracedDatabase.h"

#include "data/trace/Tracing.h"

namespace data::trace {

namespace {

class TracedDatabase final : public engine::Database {
 public:
  explicit TracedDatabase(std::unique_ptr<engine::Database> inner) : inner_(std::move(inner)) {}

  std::string Source() const override { return inner_->Source(); }
  bool HasFeature(engine::Feature feature) const noexcept override { return inner_->HasFeature(feature); }
  std::string StatementFor(engine::SendStatement kind, const engine::TableShape& shape, const engine::Columns& columns,
                           std::size_t rows) const override {
    return inner_->StatementFor(kind, shape, columns, rows);
  }
  std::optional<std::string> WholeTableInOrder(std::string_view query, const engine::TableShape& shape,
                                               std::int64_t lastRows) const override {
    return inner_->WholeTableInOrder(query, shape, lastRows);
  }
  void RequireStillInPlace() const override { inner_->RequireStillInPlace(); }
  std::unique_ptr<engine::Statement> Prepare(std::string_view sql, std::string_view* rest,
                                             engine::TablesRead* reads) override {
    return inner_->Prepare(sql, rest, reads);
  }

  void Begin() override { Step("BEGIN", [&] { inner_->Begin(); }); }
  void Commit() override { Step("COMMIT", [&] { inner_->Commit(); }); }
  // Does not go through Step, which rethrows, because nothing may leave a noexcept method. The
  // empty refusal leaves the outcome as Event starts it.
  void Rollback() noexcept override {
    if (!Tracing()) return inner_->Rollback();
    const std::int64_t start = SteadyMicros();
    inner_->Rollback();
    Told("ROLLBACK", start, {});
  }
  void Savepoint() override { Step("SAVEPOINT", [&] { inner_->Savepoint(); }); }
  void ReleaseSavepoint() override { Step("RELEASE", [&] { inner_->ReleaseSavepoint(); }); }
  void RollbackToSavepoint() override { Step("ROLLBACK TO SAVEPOINT", [&] { inner_->RollbackToSavepoint(); }); }
  bool InTransaction() const noexcept override { return inner_->InTransaction(); }

  void BeginRead() override { inner_->BeginRead(); }
  void EndRead() noexcept override { inner_->EndRead(); }
  std::optional<engine::RowCount> CountRows(std::string_view query) override { return inner_->CountRows(query); }
  void StopWhen(const std::atomic<bool>* stop) noexcept override { inner_->StopWhen(stop); }

  std::int64_t RowsChanged() const noexcept override { return inner_->RowsChanged(); }
  std::int64_t LastInsertedRowId() const noexcept override { return inner_->LastInsertedRowId(); }
  engine::Failure LastFailure() const override { return inner_->LastFailure(); }

  std::optional<engine::ColumnFacts> FactsOf(const std::string& database, const std::string& table,
                                             const std::string& column) override {
    return inner_->FactsOf(database, table, column);
  }
  std::vector<std::string> PrimaryKeyOf(const std::string& table) override { return inner_->PrimaryKeyOf(table); }
  bool FailedStatementsMayLeaveWork(const std::string& table) override {
    return inner_->FailedStatementsMayLeaveWork(table);
  }

 private:
  // Runs one step and tells it afterwards, whether it worked or threw. `what` is a label for the
  // event; the SQL that inner_ runs for the step is its own affair.
  template <class Work>
  void Step(const char* what, Work&& work) {
    // With tracing off the step costs no clock reading and builds no event.
    if (!Tracing()) return work();
    const std::int64_t start = SteadyMicros();
    try {
      // An engine::Failure is told as a refusal and then rethrown, so the caller sees the same
      // exception as without the wrapper. Other exceptions pass through untold.
      work();
    } catch (const engine::Failure& failure) {
      Told(what, start, failure.message);
      throw;
    }
    Told(what, start, {});
  }

  // Swallows whatever goes wrong while telling: by now a COMMIT has already happened, and an
  // exception from here would make it look failed to the caller.
  static void Told(const char* what, std::int64_t start, std::string refusal) noexcept {
    try {
      Event event;
      event.kind = EventKind::Transaction;
      event.sql = what;
      // Read before Tell, so the time listeners take is not counted in the step's duration.
      event.durationMicros = SteadyMicros() - start;
      if (!refusal.empty()) {
        event.outcome = Outcome::Refused;
        event.reason = std::move(refusal);
      }
      Tell(std::move(event));
    } catch (...) {
    }
  }

  std::unique_ptr<engine::Database> inner_;
};

}  // namespace

std::unique_ptr<engine::Database> Traced(std::unique_ptr<engine::Database> database) {
#ifdef TRALMONA_TRACE_BYPASS
  return database;
#else
  // Null stays null, so a caller can still test the result; a wrapper around null would crash at
  // its first forwarded call.
  if (!database) return database;
  return std::make_unique<TracedDatabase>(std::move(database));
#endif
}

}  // namespace data::trace
