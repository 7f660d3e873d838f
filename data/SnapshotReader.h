#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/Query.h"
#include "data/RowStore.h"
#include "data/RuntimeError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace data {

class Connection;

// Reads the rows of a client recordset as one snapshot of its query, on a
// handle of its own on the connection's file, in one read transaction: the
// count and the first block of rows before the constructor returns, the rest
// on a thread of its own, handed over block by block. A whole table read in
// the order of its rows ("SELECT * FROM <table>") has its last two blocks
// read first, from the end, so that its last rows are there at once. The
// transaction ends as soon as the last row is read, so another program's
// writer waits at most as long as the reading takes; the handle is closed
// then too. A query whose rows could differ between two readings (it calls
// random() or asks for the time) is read whole before the constructor
// returns.
class SnapshotReader {
 public:
  // Fails as opening the recordset fails, with the connection's Errors filled.
  SnapshotReader(Connection& connection, std::shared_ptr<const QueryShape> shape);
  ~SnapshotReader();  // stops a reading still under way
  SnapshotReader(const SnapshotReader&) = delete;
  SnapshotReader& operator=(const SnapshotReader&) = delete;

  // The number of rows of the snapshot, exact from the start.
  std::int64_t RowCount() const noexcept { return count_; }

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
  struct CloseHandle {
    void operator()(sqlite3* db) const noexcept;
  };
  struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const noexcept;
  };

  void OpenHandle(Connection& connection);
  bool PrepareQuery(Connection& connection);  // true when the rows are sure to come out the same when counted
  void Count(Connection& connection);
  void PrepareTailFirst();
  void PutRow(RowBlock& block, sqlite3_stmt* stmt);
  bool ReadBlock(RowBlock& block);  // false at the end of the rows or on a failure, which it notes
  void ReadTail();
  void ReadTheRest();
  void EndReading() noexcept;
  void HandOver(std::size_t index, RowBlock block);
  // The first failure is the one kept; the code is the engine's, the number the run-time error's.
  static constexpr int kQueryFailed = 1;  // the engine's code for a failure of the query itself
  void Fail(const std::string& why, int engineCode = kQueryFailed, std::int32_t number = ErrorNumber::ProviderFailure);
  [[noreturn]] void FailToOpen(Connection& connection, const std::string& what);
  static int StopRequested(void* self) noexcept;

  std::shared_ptr<const QueryShape> shape_;
  std::unique_ptr<sqlite3, CloseHandle> db_;
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> query_;
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> tail_;  // the last rows, last first
  std::int64_t count_ = -1;  // -1 while not yet known
  std::int64_t read_ = 0;    // by query_, from the first row
  std::int64_t tailStart_ = -1;  // the first row that tail_ reads, when there is one
  std::size_t blockBytes_ = 0;  // what the last block held: the next is sized by it
  std::string failure_;         // set on the reading side only
  int failureCode_ = 0;         // the engine's code for it
  std::int32_t failureNumber_ = 0;

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Placed> ready_;
  bool ended_ = false;
  std::string endFailure_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// For tests: called on the reading thread after each block it hands over,
// with the rows read so far, so that a test can change the file while the
// rest waits to be read. Nothing is called when none is set.
void SetReadAheadObserver(std::function<void(std::int64_t rowsRead)> observer);

}  // namespace data
