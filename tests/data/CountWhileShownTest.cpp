// A client recordset on a large table returns from Open with its first block
// of rows and counts the rest on its reader's thread. These tests hold that
// thread just before it counts: the first rows' cells are there without
// waiting, and whatever needs the count (RecordCount, MoveLast, a move by a
// number of rows, AbsolutePosition after them) waits for it and is exact.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "data/recordset/Recordset.h"
#include "data/recordset/SnapshotReader.h"
#include "data/values/BlockRows.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/CountHeld.h"

namespace {

using datatest::TestDatabase;
using testsupport::CountHeld;

constexpr int kUsers = 5000;
constexpr long kFirstRows = 1024;

struct Asked {
  const char* name;
  long (*ask)(data::Recordset& rs);
  long expected;
};

// As the grid's window opens its recordset: its reading paused before Open.
std::unique_ptr<data::Recordset> OpenPaused(const std::shared_ptr<data::Connection>& connection) {
  auto rs = std::make_unique<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->PauseReading();
  rs->Open("SELECT * FROM tbl_Korisnici", connection, data::adOpenDynamic, data::adLockBatchOptimistic,
           data::adCmdUnspecified);
  return rs;
}

long CountOf(data::Recordset& rs) { return rs.RecordCount(); }
long LastPosition(data::Recordset& rs) {
  rs.MoveLast();
  return rs.AbsolutePosition();
}
long FarMove(data::Recordset& rs) {
  rs.Move(3999, data::adBookmarkFirst);
  return rs.AbsolutePosition();
}
long WalkedPastTheFirstRows(data::Recordset& rs) {
  rs.Move(kFirstRows - 1, data::adBookmarkFirst);
  rs.MoveNext();  // beyond the rows at hand: not the end
  return rs.Eof() ? -1 : rs.AbsolutePosition();
}

class CountWhileShown : public ::testing::TestWithParam<Asked> {};

TEST_P(CountWhileShown, WhatNeedsTheCountWaitsForItAndIsExact) {
  TestDatabase db(kUsers);
  CountHeld held;
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  held.WaitUntilReached();
  EXPECT_TRUE(rs->RecordCountPending());
  EXPECT_EQ(rs->RecordsAtHand(), kFirstRows);
  // The first screen is painted from these while the count is still to come.
  EXPECT_EQ(rs->CellValue(0, 1).AsText(), "user1");
  EXPECT_EQ(rs->CellValue(kFirstRows - 1, 1).AsText(), "user1024");

  std::promise<void> counted;
  rs->WhenCounted([&] { counted.set_value(); });
  std::thread release([&] { held.Release(); });
  EXPECT_EQ(GetParam().ask(*rs), GetParam().expected);
  release.join();
  EXPECT_FALSE(rs->RecordCountPending());
  EXPECT_EQ(rs->RecordCount(), kUsers);
  EXPECT_EQ(rs->RecordsAtHand(), kUsers);
  std::future<void> told = counted.get_future();
  ASSERT_EQ(told.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(rs->CellValue(kUsers - 1, 1).AsText(), "user5000");
  rs->Close();
}

INSTANTIATE_TEST_SUITE_P(Asked, CountWhileShown,
                         ::testing::Values(Asked{"RecordCount", &CountOf, kUsers},
                                           Asked{"MoveLast", &LastPosition, kUsers},
                                           Asked{"MoveByANumber", &FarMove, 4000},
                                           Asked{"MoveNextPastTheFirstRows", &WalkedPastTheFirstRows, kFirstRows + 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tables about the sizes where the reading changes its steps: the rows Open
// reads itself, the rest of the first block, a block more, and enough
// blocks for the last ones to be read first. While the count is held the
// rows at hand are the first block's; whatever the size, the count is exact
// and every row is there once, in order.
class CountWhileShownSized : public ::testing::TestWithParam<int> {};

TEST_P(CountWhileShownSized, TheFirstBlockIsAtHandBeforeTheCountAndEveryRowAfterIt) {
  const int users = GetParam();
  TestDatabase db(users);
  CountHeld held;
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  if (rs->RecordCountPending()) {
    held.WaitUntilReached();
    ASSERT_EQ(rs->RecordsAtHand(), std::min<long>(users, kFirstRows));
    for (long row = 0; row < rs->RecordsAtHand(); ++row)
      ASSERT_EQ(rs->CellValue(row, 1).AsText(), "user" + std::to_string(row + 1));
    held.Release();
  }
  ASSERT_EQ(rs->RecordCount(), users);
  rs->MoveFirst();
  for (int i = 1; i <= users; ++i, rs->MoveNext()) {
    ASSERT_FALSE(rs->Eof()) << "row " << i;
    ASSERT_EQ(rs->Fields("UserID").GetValue().AsInteger(), i);
    ASSERT_EQ(rs->Fields("Ime").GetValue().AsText(), "Ime" + std::to_string(i));
  }
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->CellValue(users - 1, 1).AsText(), "user" + std::to_string(users));
}

INSTANTIATE_TEST_SUITE_P(Rows, CountWhileShownSized, ::testing::Values(1, 63, 64, 65, 1000, 1023, 1024, 1025, 3073),
                         [](const auto& info) { return std::to_string(info.param); });

// A view pauses the reading while it paints the first rows. The reading goes
// on when the view says so, when anything waits for the rows or the count,
// or by itself; the rows and the count are then exact as ever.
TEST(CountWhileShownPaused, APausedReadingGoesOnAndEndsExact) {
  struct Case {
    const char* name;
    std::function<void(data::Recordset&)> then;
  };
  const Case cases[] = {
      {"read on", [](data::Recordset& rs) { rs.ReadOn(); }},
      {"the count asked for", [](data::Recordset& rs) { EXPECT_EQ(rs.RecordCount(), kUsers); }},
      {"a row beyond the first block", [](data::Recordset& rs) { EXPECT_EQ(rs.CellValue(3000, 1).AsText(), "user3001"); }},
      {"nothing at all", [](data::Recordset&) {}},
  };
  TestDatabase db(kUsers);
  for (const bool beforeOpen : {false, true})
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SCOPED_TRACE(beforeOpen ? "paused before Open" : "paused once open");
    auto connection = db.Connect();
    auto rs = beforeOpen ? OpenPaused(connection) : db.OpenClient(connection);
    if (!beforeOpen) rs->PauseReading();
    EXPECT_EQ(rs->CellValue(0, 1).AsText(), "user1");
    std::promise<void> counted;
    rs->WhenCounted([&] { counted.set_value(); });
    c.then(*rs);
    ASSERT_EQ(counted.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(rs->RecordCount(), kUsers);
    EXPECT_EQ(rs->CellValue(kUsers - 1, 1).AsText(), "user5000");
    rs->MoveLast();
    EXPECT_EQ(rs->AbsolutePosition(), kUsers);
    rs->Close();
  }
}

// Paused before Open, the reading waits from the start: the rest of the
// first block is not read while another recordset's is (within the longest
// pause), and the rows are all there once it goes on.
TEST(CountWhileShownPaused, PausedBeforeOpenTheRestOfTheFirstBlockWaits) {
  TestDatabase db(kUsers);
  auto connection = db.Connect();
  const auto opened = std::chrono::steady_clock::now();
  auto paused = OpenPaused(connection);
  auto reading = db.OpenClient(connection);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (reading->RecordsAtHand() < kFirstRows && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  const long atHand = paused->RecordsAtHand();
  if (std::chrono::steady_clock::now() - opened < data::SnapshotReader::kLongestPause)
    EXPECT_EQ(atHand, static_cast<long>(data::kRowsReadAtOpen));
  paused->ReadOn();
  EXPECT_EQ(paused->RecordCount(), kUsers);
  EXPECT_EQ(paused->CellValue(kUsers - 1, 1).AsText(), "user5000");
}

// A small table's first block holds every row: its count is there at Open,
// and a call once the count is known is told at once, on the caller's thread.
TEST(CountWhileShownSmall, ASmallTableIsCountedAtOpen) {
  TestDatabase db(30);
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  EXPECT_FALSE(rs->RecordCountPending());
  EXPECT_EQ(rs->RecordsAtHand(), 30);
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id told;
  rs->WhenCounted([&] { told = std::this_thread::get_id(); });
  EXPECT_EQ(told, caller);
  EXPECT_EQ(rs->RecordCount(), 30);
}

}  // namespace
