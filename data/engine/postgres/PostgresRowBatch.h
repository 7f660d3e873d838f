#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/engine/Failure.h"
#include "data/engine/Statement.h"
#include "data/engine/postgres/PostgresSession.h"

namespace data::engine::postgres {

class BatchRow;

// How one row of a batch ran: the rows its statement changed, or the
// server's refusal of it.
struct RowRan {
  std::int64_t rowsChanged = 0;
  std::optional<Failure> refusal;
};

// A send's rows in libpq's pipeline mode: every row's statement (and its
// savepoint and release) goes out before any answer is read, so the whole
// batch costs one round trip. A refused row makes the server skip what
// follows it up to the pipeline's end; its savepoint is then undone and the
// rows after it go in the next pipeline, so each refusal costs one more.
// Where a row that changed nothing must be undone (the table's triggers may
// have acted for it), each row waits for its answer before the next goes,
// as with one statement at a time. Each row is one statement, its
// parameters bound through what Add gives; after Send, that steps through
// the rows the statement returned (an INSERT's new key, a read-back's row).
class PostgresRowBatch final {
 public:
  PostgresRowBatch(std::shared_ptr<Session> session, bool savepointEach, bool eachAwaited = false);
  ~PostgresRowBatch();

  // The next row, which runs `sql`; a send's statement that finds its row
  // as read carries `rowsCarried` rows (for the trace), 0 for any other.
  Statement& Add(const std::string& sql, std::int64_t rowsCarried);
  std::size_t Size() const noexcept { return rows_.size(); }
  // Sends every row added and waits for their answers. A failure that is not
  // one row's (the link was lost) throws; a row's refusal ends the rows after
  // it unsent when it is not a refusal of that row alone.
  void Send();
  // After Send: how the row ran; a row left unsent by such a refusal tells that refusal.
  const RowRan& Ran(std::size_t row) const;

 private:
  // What each result of a pipeline answers, in the order sent.
  enum class Answer : std::uint8_t { Command, Preparing, Savepoint, Row, Release };
  struct Expected {
    Answer answer;
    std::size_t row = 0;                  // Row, Savepoint, Release
    const std::string* text = nullptr;    // Command, Preparing
  };
  std::size_t SendFrom(std::size_t first, std::vector<std::string>& commands);
  bool Queue(std::size_t first, const std::vector<std::string>& commands, std::vector<Expected>& expected);
  bool QueuePrepared(const std::string& sql, int parameters, const char* const* values, std::vector<Expected>& expected,
                     Answer answer, std::size_t row);
  void EndPipeline(CallWait& wait);
  void Tell(const std::string& sql, bool transaction, const std::string& refusal = {}) noexcept;

  std::shared_ptr<Session> session_;
  bool savepointEach_;
  bool eachAwaited_;
  std::vector<std::unique_ptr<BatchRow>> rows_;
  std::unordered_map<std::string, std::string> numbered_;  // by the layer's text
  std::int64_t toldAt_ = 0;  // the steady clock's microseconds when the last answer was told
};

}  // namespace data::engine::postgres
