// A client recordset on a large table returns from Open with its first block
// of rows and counts the rest on its reader's thread. These tests hold that
// thread just before it counts: the first rows' cells are there without
// waiting, and whatever needs the count (RecordCount, MoveLast, a move by a
// number of rows, AbsolutePosition after them) waits for it and is exact.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "data/recordset/Recordset.h"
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
