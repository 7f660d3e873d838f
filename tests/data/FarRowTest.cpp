// A row far ahead of the client recordset's reading in order (a scroll bar
// dragged down a large table) is read at once, by its rows' numbers, while
// the reading in order is held after its first block: from the same
// snapshot, exactly the table's rows at that place, and never placed twice
// when the reading in order gets there.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/recordset/SnapshotReader.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
using datatest::TestDatabase;

constexpr int kUsers = 20000;
constexpr long kBlock = 1024;
constexpr int kUserId = 0, kUsername = 1, kIme = 3;  // the users table's columns

struct UserRow {
  std::int64_t id;
  std::string username, ime;
};

// The table's rows in the order of their row numbers, read by this test's own SQL.
std::vector<UserRow> RowsInFile(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT UserID, Username, Ime FROM tbl_Korisnici ORDER BY rowid", -1, &s, nullptr),
            SQLITE_OK);
  std::vector<UserRow> rows;
  while (sqlite3_step(s) == SQLITE_ROW)
    rows.push_back({sqlite3_column_int64(s, 0), reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                    reinterpret_cast<const char*>(sqlite3_column_text(s, 2))});
  sqlite3_finalize(s);
  sqlite3_close(db);
  return rows;
}

// Holds the reading after its first block until Release, and every block it
// reads in order after that until ReleaseAll; tells when the cursor has asked
// for a row. The waits are bounded only so that a failing test ends.
class ReadingHeldTwice {
 public:
  ReadingHeldTwice() : state_(std::make_shared<State>()) {
    data::SetReadAheadObserver([state = state_](std::int64_t rowsRead) {
      std::unique_lock lock(state->mutex);
      const int call = ++state->calls;
      state->mostRead = std::max(state->mostRead, rowsRead);
      state->changed.notify_all();
      if (!state->changed.wait_for(lock, std::chrono::seconds(30),
                                   [&] { return call == 1 ? state->released : state->releasedAll; }))
        state->released = state->releasedAll = true;  // a failing test: the rest is not held again
    });
    data::SetAskObserver([state = state_](std::int64_t) {
      std::lock_guard lock(state->mutex);
      state->asked = true;
      state->changed.notify_all();
    });
  }
  ~ReadingHeldTwice() {
    ReleaseAll();
    data::SetReadAheadObserver(nullptr);
    data::SetAskObserver(nullptr);
  }
  void WaitUntilHeld() { WaitFor([&] { return state_->calls > 0; }); }
  void WaitUntilAsked() { WaitFor([&] { return state_->asked; }); }
  void Release() { Set(state_->released); }
  void ReleaseAll() {
    std::lock_guard lock(state_->mutex);
    state_->released = state_->releasedAll = true;
    state_->changed.notify_all();
  }
  std::int64_t MostRowsReadInOrder() {
    std::lock_guard lock(state_->mutex);
    return state_->mostRead;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable changed;
    int calls = 0;
    std::int64_t mostRead = 0;
    bool asked = false, released = false, releasedAll = false;
  };
  template <class Done>
  void WaitFor(Done done) {
    std::unique_lock lock(state_->mutex);
    state_->changed.wait_for(lock, std::chrono::seconds(30), done);
  }
  void Set(bool& flag) {
    std::lock_guard lock(state_->mutex);
    flag = true;
    state_->changed.notify_all();
  }
  std::shared_ptr<State> state_;
};

TEST(FarRow, IsReadFromTheSnapshotBeforeTheReadingInOrderReachesItAndIsNeverPlacedTwice) {
  TestDatabase db(kUsers);
  db.Exec("PRAGMA journal_mode = WAL");  // so that the other writer need not wait for the reader
  // Gaps in the row numbers: the row at a place is not the row of that number.
  db.Exec("DELETE FROM tbl_Korisnici WHERE UserID % 7 = 0");
  const std::vector<UserRow> file = RowsInFile(db.Path());
  ASSERT_EQ(file.size(), static_cast<std::size_t>(kUsers - kUsers / 7));
  constexpr long kFar = 12000;  // many blocks past the first, before the last two
  const long blockStart = kFar / kBlock * kBlock;

  ReadingHeldTwice held;
  auto connection = db.Connect();
  std::unique_ptr<Recordset> rs = db.OpenClient(connection);
  held.WaitUntilHeld();
  ASSERT_EQ(rs->RecordCount(), static_cast<long>(file.size()));
  db.Exec("UPDATE tbl_Korisnici SET Username = Username || '-novo'");  // after Open: not in the snapshot

  Value far;
  std::thread asking([&] { far = rs->CellValue(kFar, kUserId); });
  held.WaitUntilAsked();
  held.Release();
  asking.join();
  EXPECT_EQ(far.AsInteger(), file[kFar].id);
  EXPECT_LE(held.MostRowsReadInOrder(), 2 * kBlock) << "the row came by the reading in order";

  // The whole block is there, as the file held it at Open, while the reading in order is still held.
  for (long row = blockStart; row < blockStart + kBlock; ++row) {
    SCOPED_TRACE(row);
    ASSERT_EQ(rs->CellValue(row, kUserId).AsInteger(), file[static_cast<std::size_t>(row)].id);
    ASSERT_EQ(rs->CellValue(row, kUsername).AsText(), file[static_cast<std::size_t>(row)].username);
    ASSERT_EQ(rs->CellValue(row, kIme).AsText(), file[static_cast<std::size_t>(row)].ime);
  }
  EXPECT_LE(held.MostRowsReadInOrder(), 2 * kBlock);

  // The learner changes one of its rows and reads another again from the file.
  rs->Move(kFar + 1, data::adBookmarkFirst);
  rs->Fields("Ime").SetValue(Value::Text("moje"));
  rs->Move(kFar + 2, data::adBookmarkFirst);
  rs->Resync(data::adAffectCurrent, data::adResyncAllValues);
  const std::string readAgain = file[kFar + 2].username + "-novo";
  EXPECT_EQ(rs->Fields("Username").GetValue().AsText(), readAgain);

  // The reading in order goes past the block: every row once, in its place, the learner's work kept.
  held.ReleaseAll();
  ASSERT_EQ(rs->RecordCount(), static_cast<long>(file.size()));
  for (long row = 0; row < static_cast<long>(file.size()); ++row) {
    const UserRow& want = file[static_cast<std::size_t>(row)];
    ASSERT_EQ(rs->CellValue(row, kUserId).AsInteger(), want.id) << row;
    ASSERT_EQ(rs->CellValue(row, kUsername).AsText(), row == kFar + 2 ? readAgain : want.username) << row;
    ASSERT_EQ(rs->CellValue(row, kIme).AsText(), row == kFar + 1 ? "moje" : want.ime) << row;
  }
  rs->UpdateBatch();
  EXPECT_EQ(db.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = " + std::to_string(file[kFar + 1].id)), "moje");
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("UserID").GetValue().AsInteger(), file.back().id);
}

// Rows asked for one after another down the table, as a drag asks for them,
// each far past the last, while the reading in order goes on: every one is
// the table's row at its place, whichever reading brought it, whether the
// rows' numbers have gaps (stepped over) or none (found without a step).
TEST(FarRow, RowsAskedOneAfterAnotherDownTheTableAreEachTheTablesRowThere) {
  struct Case {
    const char* name;
    const char* before;  // what is done to the table before it is opened
  };
  const Case cases[] = {
      {"no gaps", ""},
      {"gaps everywhere", "DELETE FROM tbl_Korisnici WHERE UserID % 5 = 1 OR (UserID > 6000 AND UserID < 9000)"},
      {"gaps only far down", "DELETE FROM tbl_Korisnici WHERE UserID > 11000 AND UserID % 3 = 0"},
      {"one gap near the end", "DELETE FROM tbl_Korisnici WHERE UserID = 15000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestDatabase db(kUsers);
    if (*c.before) db.Exec(c.before);
    const std::vector<UserRow> file = RowsInFile(db.Path());
    ReadingHeldTwice held;
    auto connection = db.Connect();
    std::unique_ptr<Recordset> rs = db.OpenClient(connection);
    held.WaitUntilHeld();
    const long rows = rs->RecordCount();
    ASSERT_EQ(rows, static_cast<long>(file.size()));
    std::vector<long> places;
    for (long row = 3000; row < rows - 2 * kBlock; row += 1500) places.push_back(row);
    places.push_back(rows - 2 * kBlock - 1);  // the last row before the tail
    std::thread asking([&] {
      for (long row : places)
        for (long at : {row, row + 1 < rows ? row + 1 : row})
          EXPECT_EQ(rs->CellValue(at, kUserId).AsInteger(), file[static_cast<std::size_t>(at)].id) << at;
    });
    held.WaitUntilAsked();
    held.ReleaseAll();
    asking.join();
    for (long row = 0; row < rows; ++row)
      ASSERT_EQ(rs->CellValue(row, kUserId).AsInteger(), file[static_cast<std::size_t>(row)].id) << row;
  }
}

}  // namespace
