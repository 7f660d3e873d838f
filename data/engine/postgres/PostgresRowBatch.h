#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/engine/RowBatch.h"
#include "data/engine/postgres/PostgresSession.h"

namespace data::engine::postgres {

class BatchRow;

// A send's rows in libpq's pipeline mode: every row's statement (and its
// savepoint and release) goes out before any answer is read, so the whole
// batch costs one round trip. A refused row makes the server skip what
// follows it up to the pipeline's end; its savepoint is then undone and the
// rows after it go in the next pipeline, so each refusal costs one more.
// Where a row that changed nothing must be undone (the table's triggers may
// have acted for it), each row waits for its answer before the next goes,
// as with one statement at a time.
class PostgresRowBatch final : public RowBatch {
 public:
  PostgresRowBatch(std::shared_ptr<Session> session, bool savepointEach, bool eachAwaited = false);
  ~PostgresRowBatch() override;

  Statement& Add(const std::string& sql, std::int64_t rowsCarried) override;
  std::size_t Size() const noexcept override { return rows_.size(); }
  void Send() override;
  const RowRan& Ran(std::size_t row) const override;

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
