/*
 * Queues the batch's statements into libpq pipelines and pairs the results that come back with
 * what was queued. Rows are added and bound first, then Send calls SendFrom until neither rows nor
 * follow-up commands are left. SendFrom records an Expected entry for what it queues, reads
 * results in that same order, and hands back the next row to send along with the savepoint
 * commands that must go before it. Outcomes are stored in the rows, where Ran and Step find them
 * after Send. Timing for the observer runs through toldAt_, which the successive answers share.
 */
#include "data/engine/postgres/PostgresRowBatch.h"

#include <sys/socket.h>

#include <algorithm>
#include <chrono>

#include "data/engine/postgres/PostgresFailure.h"
#include "data/engine/postgres/PostgresSql.h"
#include "data/engine/postgres/PostgresStatement.h"

namespace data::engine::postgres {

namespace {

// One name serves all rows because a row's savepoint is released before the next is set. ROLLBACK
// TO undoes the work but keeps the savepoint, which is why kRelease follows it wherever it is
// sent.
const std::string kSavepoint = "SAVEPOINT tralmona_row";
const std::string kRelease = "RELEASE tralmona_row";
const std::string kRollbackTo = "ROLLBACK TO tralmona_row";

std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// One row of a batch: its statement's text and values as the server takes
// them (text), their types for the trace, and after the send its answer.
class BatchRow final : public Statement {
 public:
  BatchRow(std::string sql, std::int64_t rowsCarried, const std::string& source)
      : sql_(std::move(sql)), rowsCarried_(rowsCarried), source_(source) {}

  void BindNull(int index) override { Slot(index, Cell::Type::Null); }
  void BindInteger(int index, std::int64_t value) override {
    Slot(index, Cell::Type::Integer) = std::to_string(value);
    typed_[static_cast<std::size_t>(index - 1)].integer = value;
  }
  void BindDouble(int index, double value) override {
    Slot(index, Cell::Type::Double) = DoubleText(value);
    typed_[static_cast<std::size_t>(index - 1)].real = value;
  }
  void BindText(int index, std::string_view utf8, TextLifetime) override {
    // The server takes text as characters up to a zero byte.
    if (utf8.find('\0') != std::string_view::npos)
      throw ConnectionFailure(ErrorKind::Mismatch, "a text holding a zero character cannot be sent to the server",
                              source_, "22021");
    // The bytes are copied into the row, so the caller's text need not live until Send. The zero
    // check comes first, so a refused text leaves the slot as it was.
    Slot(index, Cell::Type::Text).assign(utf8.data(), utf8.size());
  }

  bool Step() override {
    if (!result_ || next_ >= PQntuples(result_.get())) return false;
    const int n = PQnfields(result_.get());
    row_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
      FillCell(row_[static_cast<std::size_t>(i)], result_.get(), next_, i, FormOf(PQftype(result_.get(), i)));
    ++next_;
    return true;
  }
  // Only the reading position goes back; bound values and the server's answer stay, and nothing is
  // sent again.
  void Reset() noexcept override { next_ = 0; }
  void Rewind() noexcept override { next_ = 0; }
  int ColumnCount() const noexcept override { return result_ ? PQnfields(result_.get()) : 0; }
  ColumnDescription Describe(int) const noexcept override { return {}; }
  bool ReadsOnly() const noexcept override { return false; }
  std::string_view Text() const noexcept override { return sql_; }

  const std::string& Sql() const noexcept { return sql_; }
  std::int64_t RowsCarried() const noexcept { return rowsCarried_; }
  // The highest index bound, not the number of bind calls: binding only ?3 gives 3.
  int Parameters() const noexcept { return static_cast<int>(values_.size()); }
  // The values as libpq takes them; valid until the next bind.
  const char* const* Values() {
    // Rebuilt on each call, since a bind can grow values_ and move its strings. A null pointer is
    // how libpq takes NULL; an empty text stays a pointer to "".
    pointers_.resize(values_.size());
    for (std::size_t i = 0; i < values_.size(); ++i)
      pointers_[i] = typed_[i].type == Cell::Type::Null ? nullptr : values_[i].c_str();
    return pointers_.data();
  }
  // The values with their types, for the trace; valid until the next bind.
  const std::vector<Cell>& Typed() {
    // Text cells get their pointers only here, because growing values_ after a bind could leave
    // earlier ones dangling.
    for (std::size_t i = 0; i < typed_.size(); ++i)
      if (typed_[i].type == Cell::Type::Text) typed_[i].data = values_[i].data(), typed_[i].size = values_[i].size();
    return typed_;
  }
  void Answered(Result result) {
    // libpq gives the count as text, such as "3" for an UPDATE of three rows, and an empty string
    // for a command without one, which counts as 0. It must be read before the result is moved
    // away below.
    const char* changed = PQcmdTuples(result.get());
    ran.rowsChanged = changed && *changed ? std::atoll(changed) : 0;
    // Only rows returned are read later; a batch of many rows keeps no other result.
    if (PQresultStatus(result.get()) == PGRES_TUPLES_OK && PQntuples(result.get()) > 0) result_ = std::move(result);
  }

  RowRan ran;

 private:
  // Turns the 1-based index into a place in both vectors, which grow together: index 3 on an empty
  // row makes them 3 long and uses place 2. Binding again replaces the cell, so no value of an
  // earlier type remains in it.
  std::string& Slot(int index, Cell::Type type) {
    if (index < 1) throw ConnectionFailure(ErrorKind::Range, "column index out of range", source_, "07009");
    const auto i = static_cast<std::size_t>(index - 1);
    if (values_.size() <= i) values_.resize(i + 1), typed_.resize(i + 1);
    typed_[i] = Cell{};
    typed_[i].type = type;
    return values_[i];
  }

  std::string sql_;
  std::int64_t rowsCarried_;
  // Held by reference, so the string must outlive the row.
  const std::string& source_;
  std::vector<std::string> values_;
  std::vector<Cell> typed_;
  std::vector<const char*> pointers_;
  Result result_;
  int next_ = 0;
};

// eachAwaited needs savepointEach as well: SendFrom follows an awaited row with commands that name
// its savepoint.
PostgresRowBatch::PostgresRowBatch(std::shared_ptr<Session> session, bool savepointEach, bool eachAwaited)
    : session_(std::move(session)), savepointEach_(savepointEach), eachAwaited_(eachAwaited) {}

// Defined here because destroying rows_ needs the complete BatchRow, which the header only
// declares.
PostgresRowBatch::~PostgresRowBatch() = default;

// The layer's ?n numbered as the server numbers them, once per text.
Statement& PostgresRowBatch::Add(const std::string& sql, std::int64_t rowsCarried) {
  auto it = numbered_.find(sql);
  if (it == numbered_.end()) {
    int parameters = 0;
    it = numbered_.emplace(sql, NumberedParameters(sql, parameters)).first;
  }
  // Rows are held by pointer so that the references given out stay valid while rows_ grows.
  rows_.push_back(std::make_unique<BatchRow>(it->second, rowsCarried, session_->Source()));
  return *rows_.back();
}

const RowRan& PostgresRowBatch::Ran(std::size_t row) const { return rows_[row]->ran; }

void PostgresRowBatch::Send() {
  // Commands the session had put off go ahead of the first row. The loop below also runs for
  // commands alone: two awaited rows take three pipelines, the last carrying only the second row's
  // release.
  std::vector<std::string> commands = session_->TakeDeferred();
  toldAt_ = SteadyMicros();
  std::size_t next = 0;
  while (next < rows_.size() || !commands.empty()) next = SendFrom(next, commands);
}

bool PostgresRowBatch::QueuePrepared(const std::string& sql, int parameters, const char* const* values,
                                     std::vector<Expected>& expected, Answer answer, std::size_t row) {
  PGconn* conn = session_->Handle();
  bool isNew = false;
  const std::string& name = session_->PreparedName(sql, isNew);
  // A text is prepared only on its first use, and its execution follows in the same pipeline
  // without waiting. Entries are added right after their send succeeds, so expected matches the
  // results one for one. They point at sql, which must live until the answers are read.
  if (isNew) {
    if (PQsendPrepare(conn, name.c_str(), sql.c_str(), 0, nullptr) != 1) return false;
    expected.push_back(Expected{Answer::Preparing, row, &sql});
  }
  if (PQsendQueryPrepared(conn, name.c_str(), parameters, values, nullptr, nullptr, 0) != 1) return false;
  expected.push_back(Expected{answer, row, &sql});
  return true;
}

bool PostgresRowBatch::Queue(std::size_t first, const std::vector<std::string>& commands,
                             std::vector<Expected>& expected) {
  for (const std::string& c : commands)
    if (!QueuePrepared(c, 0, nullptr, expected, Answer::Command, 0)) return false;
  // An awaited pipeline carries one row at most, or none when first is past the end and only
  // commands remain.
  const std::size_t end = eachAwaited_ ? std::min(first + 1, rows_.size()) : rows_.size();
  for (std::size_t i = first; i < end; ++i) {
    BatchRow& row = *rows_[i];
    if (savepointEach_ && !QueuePrepared(kSavepoint, 0, nullptr, expected, Answer::Savepoint, i)) return false;
    if (!QueuePrepared(row.Sql(), row.Parameters(), row.Values(), expected, Answer::Row, i)) return false;
    // An awaited row's release goes with the next, or its undoing first when it changed nothing.
    if (savepointEach_ && !eachAwaited_ && !QueuePrepared(kRelease, 0, nullptr, expected, Answer::Release, i))
      return false;
  }
  return true;
}

// The pipeline's synchronization point ends it; libpq then leaves pipeline mode.
void PostgresRowBatch::EndPipeline(CallWait& wait) {
  PGconn* conn = session_->Handle();
  // Bounded so that a missing synchronization result cannot keep the loop going; null results
  // before it are passed over.
  for (int attempt = 0; attempt < 4 && PQstatus(conn) == CONNECTION_OK; ++attempt) {
    Result r = session_->Await(wait);
    if (r && PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC) break;
  }
  PQexitPipelineMode(conn);
}

// The time told is what passed since the previous answer was told, as the statements travel
// together: answers at 1000, 1400 and 1450 give the last two 400 and 50 microseconds.
void PostgresRowBatch::Tell(const std::string& sql, bool transaction, const std::string& refusal) noexcept {
  RunObserver* observer = session_->observer;
  if (!observer || !observer->Listening()) return;
  RanStatement ran{sql, Origin::Learner, transaction};
  const std::int64_t now = SteadyMicros();
  ran.micros = now - toldAt_;
  toldAt_ = now;
  ran.refusal = refusal;
  observer->Ran(ran);
}

// The rows from `first` on, after `commands`, in one pipeline; the row to
// send next (all are done when it is the last), with `commands` to go first.
std::size_t PostgresRowBatch::SendFrom(std::size_t first, std::vector<std::string>& commands) {
  PGconn* conn = session_->Handle();
  const std::string& source = session_->Source();
  // Emptying commands lets Send's loop end unless they are filled again below. The copy must
  // outlive expected, whose entries point at its texts.
  const std::vector<std::string> sent = std::exchange(commands, {});
  CallWait wait = session_->Wait();
  if (!PQenterPipelineMode(conn)) session_->Fail(FailureOf(nullptr, conn, source));
  std::vector<Expected> expected;
  // Room for three entries a row, two a command and a few first-time preparations: two rows and
  // one command reserve 12. It is an estimate, not a limit.
  expected.reserve((rows_.size() - first) * 3 + sent.size() * 2 + 4);
  if (!Queue(first, sent, expected) || PQpipelineSync(conn) != 1) {
    // Whatever was queued cannot be told apart from what was not: the link is given up.
    const Failure failure = FailureOf(nullptr, conn, source);
    // Reading from the closed socket lets libpq notice the loss. The failure is taken beforehand,
    // as this can change the connection's message.
    shutdown(PQsocket(conn), SHUT_RDWR);
    PQconsumeInput(conn);
    session_->Fail(failure);
  }
  std::optional<Failure> whole;  // a failure that is no row's
  std::optional<std::size_t> refused;
  for (const Expected& e : expected) {
    Result r = session_->Await(wait);
    if (!r) {
      whole = FailureOf(nullptr, conn, source);
      break;
    }
    // A null ends one statement's results in a pipeline; unless it is consumed here, it would be
    // taken for the next entry's missing answer.
    while (Result rest = session_->Await(wait)) {
    }
    const ExecStatusType status = PQresultStatus(r.get());
    if (status == PGRES_PIPELINE_ABORTED) {
      // The server skipped this preparation, so the session must forget the name or a later use
      // would execute a statement that does not exist there.
      if (e.answer == Answer::Preparing) session_->Unprepared(*e.text);
      continue;
    }
    const bool failed = status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    std::optional<Failure> failure;
    if (failed) failure = FailureOf(r.get(), conn, source);
    switch (e.answer) {
      case Answer::Preparing:
        if (failed) session_->Unprepared(*e.text);
        break;
      case Answer::Command:
      case Answer::Savepoint:
      case Answer::Release: Tell(*e.text, true, failed ? failure->message : std::string()); break;
      case Answer::Row: {
        BatchRow& row = *rows_[e.row];
        RunObserver* observer = session_->observer;
        // Answered takes the result over, so what follows reads from the row, not from r.
        if (failed) row.ran.refusal = failure;
        else row.Answered(std::move(r));
        if (observer && observer->Listening()) {
          RanStatement ran{row.Sql(), Origin::Learner, false};
          ran.typedValues = row.Typed();
          ran.rowsCarried = row.RowsCarried();
          ran.rows = failed ? 0 : row.ran.rowsChanged;
          const std::int64_t now = SteadyMicros();
          ran.micros = now - toldAt_;
          toldAt_ = now;
          if (failed) ran.refusal = failure->message;
          observer->Ran(ran);
        }
        // At most one row is refused in a pipeline, because the server skips what follows up to
        // the synchronization point.
        if (failed) refused = e.row;
        continue;
      }
    }
    // Row answers never get here, so a refused preparation or savepoint command fails the whole
    // batch. The first such failure is the one kept.
    if (failed && !whole) whole = failure;
  }
  // Pipeline mode is left before a failure is raised or the next SendFrom enters it again.
  if (PQstatus(conn) == CONNECTION_OK) EndPipeline(wait);
  if (whole) session_->Fail(*whole);
  if (eachAwaited_ && first < rows_.size() && !refused) {
    const BatchRow& row = *rows_[first];
    // An UPDATE carrying 1 row that changed 0 is rolled back and then released; an INSERT carries
    // 0, so it is only released.
    commands = row.ran.rowsChanged < row.RowsCarried() ? std::vector<std::string>{kRollbackTo, kRelease}
                                                        : std::vector<std::string>{kRelease};
    return first + 1;
  }
  if (!refused) return rows_.size();
  const Failure& refusal = *rows_[*refused]->ran.refusal;
  // Without savepoints, or when the refusal is not one row's alone, nothing can be undone
  // separately. Commands stay empty, so Send ends here.
  if (!savepointEach_ || !IsOneRowsRefusal(refusal.kind)) {
    // The transaction cannot go on: the rows after it were never sent.
    for (std::size_t i = *refused + 1; i < rows_.size(); ++i) rows_[i]->ran.refusal = refusal;
    return rows_.size();
  }
  // The refused row's savepoint undoes it; the server takes the rest then.
  commands = {kRollbackTo, kRelease};
  // With five rows and the one at 2 refused, this gives 3: the next pipeline undoes row 2, then
  // sends rows 3 and 4. Rows 0 and 1 were already released and stand.
  return *refused + 1;
}

}  // namespace data::engine::postgres
