#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/connection/Query.h"
#include "data/recordset/RowStore.h"
#include "data/engine/Database.h"
#include "data/trace/EngineTeller.h"
#include "data/trace/Tracing.h"

namespace data {

class Connection;

// Reads the rows of a client recordset as one snapshot of its query, on a
// handle of its own on the connection's file, in one read transaction: the
// first rows before the constructor returns (kRowsReadAtOpen), then on a
// thread of its own the rest of their block, the count and the rest, the
// rows handed over block by block. (An engine that cannot count while a
// reading is under way counts before the first block and reads it whole
// first; first rows that are every row are the count.) A whole table read in
// the order of its rows ("SELECT * FROM <table>") has its last two blocks
// read first, from the end, so that its last rows are there at once, and a
// block asked for far ahead of the reading in order is read directly, between
// two blocks of that reading, from the rows' numbers (AskFor). The
// transaction ends as soon as the last row is read, so another program's
// writer waits at most as long as the reading takes; the handle is closed
// then too. A query whose rows could differ between two readings (it calls
// random() or asks for the time) is read whole before the constructor
// returns.
class SnapshotReader {
 public:
  // Fails as opening the recordset fails, with the connection's Errors filled.
  // `paused`: the thread's reading starts paused (Pause), before the rest of
  // the first rows' block.
  SnapshotReader(Connection& connection, std::shared_ptr<const QueryShape> shape, bool paused = false);
  ~SnapshotReader();  // stops a reading still under way
  SnapshotReader(const SnapshotReader&) = delete;
  SnapshotReader& operator=(const SnapshotReader&) = delete;

  // The number of rows of the snapshot, once known; -1 while it is still
  // being taken.
  std::int64_t CountSoFar();
  // The rows read before the constructor returned, from the first. The
  // rest of their block is handed over before the count is taken.
  std::int64_t FirstRows() const noexcept { return firstRows_; }
  // Waits for the count; -1 when the reading ended without one (its failure
  // says why).
  std::int64_t WaitForCount();
  // Called once, as soon as the count is known or the reading has ended
  // without one: at once on the caller's thread when that is so already,
  // else on the reader's thread. The reader is not destroyed while it runs.
  void WhenCounted(std::function<void()> then);
  // The reading pauses at its next block until ReadOn, a wait for rows or
  // the count (Take, WaitForCount), or kLongestPause, whichever comes first.
  void Pause() noexcept;
  void ReadOn() noexcept;
  static constexpr std::chrono::milliseconds kLongestPause{100};

  // The cursor waits for `row`: when it lies far ahead of the reading in
  // order and the engine can reach it by its row number, its block is read
  // directly, in the same transaction, before the reading goes on in order,
  // which then steps over it. Else it comes in order, as every row does.
  void AskFor(std::int64_t row);

  struct Placed {
    std::size_t index;  // block `index` holds rows index * RowBlock::kRows onwards
    RowBlock block;
  };
  struct Delivery {
    std::vector<Placed> blocks;
    bool ended = false;            // nothing more will come
    std::string failure;           // when it ended before every row was read: why
  };
  // The blocks read since the last call. With `wait`, waits until there is
  // at least one or the reading has ended.
  Delivery Take(bool wait);

 private:
  void OpenHandle(Connection& connection);
  void ReadFirstRows();
  void PrepareTailFirst();
  void PutRow(RowBlock& block, const engine::Statement& statement);
  // Reads until `block` holds `rows` rows: false at the end of the rows; throws on a failure.
  bool ReadRows(RowBlock& block, std::size_t rows);
  bool ReadBlock(RowBlock& block) { return ReadRows(block, RowBlock::kRows); }
  // The same, stopping early (true, with fewer rows) once the cursor has asked for a block.
  bool ReadRowsUntilAsked(RowBlock& block, std::size_t rows);
  bool ReadRestOfFirstBlock();
  // One more row of the reading in order: false at its end, or where the tail's rows begin.
  bool StepInOrder();
  bool StepOverBlock();
  void ReadAskedBlocks();
  bool WorthSeeking(std::size_t index) const;
  bool PrepareSeeking();
  void ReadBlockDirectly(std::size_t index);
  std::int64_t RowNumberOf(std::int64_t row);
  std::size_t ExpectedBytes(std::size_t rows) const noexcept;
  void ReadTail();
  void CountOnThisThread();
  void SwitchToTailFirst();
  void PublishCount(std::int64_t count);
  void ReadTheRest() noexcept;
  void WaitWhilePaused();
  void EndReading() noexcept;
  void HandOver(std::size_t index, RowBlock block);
  [[noreturn]] void Mismatch(const std::string& how) const;

  std::shared_ptr<const QueryShape> shape_;
  std::string what_;  // "reading <query>", for failures
  std::string dataSource_;
  trace::EngineTeller teller_;  // outlives db_, which tells it what it ran
  std::unique_ptr<engine::Database> db_;
  std::unique_ptr<engine::Statement> query_;
  std::unique_ptr<engine::Statement> tail_;  // the last rows, last first
  std::int64_t count_ = -1;  // -1 while not yet known; the reader's own copy
  std::int64_t read_ = 0;    // by query_, from the first row
  std::int64_t firstRows_ = 0;
  bool countLater_ = false;  // the reader's thread takes the count first
  bool inOrderLater_ = false;  // and then, for a large table, reads its tail first
  std::int64_t tailStart_ = -1;  // the first row that tail_ reads, when there is one
  std::size_t blockBytes_ = 0;  // what a full block of rows like the last one's holds: the next is sized by it
  // Reaching a block by its rows' numbers (a whole table read in their order):
  enum class Seeking { NotYet, Ready, Impossible };
  Seeking seeking_ = Seeking::NotYet;
  std::unique_ptr<engine::Statement> rowNumberAfter_, rowsFrom_, rowNumberFromEnd_;
  // Rows whose number is known: row -> its number.
  std::map<std::int64_t, std::int64_t> anchors_;
  std::int64_t RunForRowNumber(engine::Statement& statement, std::initializer_list<std::int64_t> bound);
  std::vector<bool> readDirectly_;  // by block: read so, and to be stepped over in order

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Placed> ready_;
  std::vector<std::size_t> asked_;  // blocks the cursor waits for
  std::atomic<bool> askPending_{false};  // asked_ holds one: the reading in order hands over what it has
  std::atomic<bool> mightSeek_{false};   // a whole table read in its rows' order: asks are taken
  std::int64_t published_ = -1;  // the count, for the cursor's thread
  std::function<void()> whenCounted_;
  bool ended_ = false;
  std::string endFailure_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> paused_{false};
  std::condition_variable goOn_;
  // The trace tells the reading as part of the call that opened the rows.
  trace::CallContext traceContext_;
  std::int64_t traceStart_ = 0;
  std::string readSql_;  // the statement that reads the rows from the first, as the engine has it
  void TellStatement(std::string sql, std::int64_t rows, std::int64_t micros, std::vector<Value> bound = {}) noexcept;
  std::thread thread_;
};

// For tests: called on the reading thread after each block it hands over,
// with the rows read so far, so that a test can change the file while the
// rest waits to be read. Nothing is called when none is set.
void SetReadAheadObserver(std::function<void(std::int64_t rowsRead)> observer);
// For tests: called on the cursor's thread when it has asked the reader for
// a row it waits for (AskFor), so that a test knows the reader will find the ask.
void SetAskObserver(std::function<void(std::int64_t row)> observer);
// For tests: called on the reading thread just before it counts the rows,
// so that a test can ask the recordset while the count is still to come.
void SetCountObserver(std::function<void()> observer);

}  // namespace data
