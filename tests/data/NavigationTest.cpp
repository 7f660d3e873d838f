/*
 * Checks how a client recordset keeps its place among its rows. Positions run from 1 to the row
 * count, with one place before the first row (BOF) and one after the last (EOF); a move may land
 * on either, but a further step outward is refused. Each test opens a table with a chosen number
 * of users, moves, and compares the position, the user name or the error number that ErrorOf
 * returns. The last tests cover field lookup, reading cells without moving, and a closed
 * recordset.
 */
#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::RuntimeError;
namespace EN = data::ErrorNumber;
using datatest::TestDatabase;

using datatest::ErrorOf;

using datatest::UserAt;

class ClientNavigation : public datatest::ClientRecordsetTest {};

TEST_F(ClientNavigation, OpensOnTheFirstRowWithCountAndPosition) {
  auto rs = Open(5);
  EXPECT_FALSE(rs->Bof());
  EXPECT_FALSE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 5);
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  EXPECT_EQ(UserAt(*rs), "user1");
}

// Stepping past the last row succeeds once and lands on EOF; only the second step is refused. From
// there MovePrevious returns to the last row, user3, not the one before it. BOF mirrors this at
// the other end.
TEST_F(ClientNavigation, WalksBothWaysAndPastTheEnds) {
  auto rs = Open(3);
  rs->MoveNext();
  rs->MoveNext();
  EXPECT_EQ(UserAt(*rs), "user3");
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  EXPECT_FALSE(rs->Bof());
  EXPECT_EQ(rs->AbsolutePosition(), data::adPosEOF);
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), EN::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->Fields("Username").GetValue(); }), EN::NoCurrentRecord);
  rs->MovePrevious();
  EXPECT_EQ(UserAt(*rs), "user3");
  rs->MoveFirst();
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  EXPECT_EQ(rs->AbsolutePosition(), data::adPosBOF);
  EXPECT_EQ(ErrorOf([&] { rs->MovePrevious(); }), EN::NoCurrentRecord);
  rs->MoveNext();
  EXPECT_EQ(UserAt(*rs), "user1");
  rs->MoveLast();
  EXPECT_EQ(rs->AbsolutePosition(), 3);
}

// The expected value is a 1-based position, or adPosBOF or adPosEOF when the move leaves the rows.
struct MoveCase {
  long n;
  data::BookmarkEnum start;
  long from;      // position before the move (1-based)
  long expected;  // AbsolutePosition after it
};

// The target is the start plus n, over five rows: -2 from the last gives 5 - 2 = 3, and 9 from row
// 2 gives 11, past the end, so EOF. The row stood on matters only for adBookmarkCurrent. In the
// largest case 2 + 2147483647 does not fit 32 bits; a sum that wrapped negative would look like
// BOF.
TEST_F(ClientNavigation, MoveCountsFromTheStartGiven) {
  const MoveCase cases[] = {
      {0, data::adBookmarkFirst, 3, 1},  {2, data::adBookmarkFirst, 5, 3},  {4, data::adBookmarkFirst, 1, 5},
      {5, data::adBookmarkFirst, 1, data::adPosEOF}, {-1, data::adBookmarkFirst, 3, data::adPosBOF},
      {0, data::adBookmarkLast, 1, 5},   {-2, data::adBookmarkLast, 1, 3}, {1, data::adBookmarkLast, 1, data::adPosEOF},
      {2, data::adBookmarkCurrent, 2, 4}, {-1, data::adBookmarkCurrent, 2, 1}, {-2, data::adBookmarkCurrent, 2, data::adPosBOF},
      {9, data::adBookmarkCurrent, 2, data::adPosEOF}, {0, data::adBookmarkCurrent, 4, 4},
      {2147483647L, data::adBookmarkCurrent, 2, data::adPosEOF}, {-2147483647L, data::adBookmarkFirst, 2, data::adPosBOF},
  };
  auto rs = Open(5);
  for (const MoveCase& k : cases) {
    SCOPED_TRACE("Move(" + std::to_string(k.n) + ", " + std::to_string(k.start) + ") from " + std::to_string(k.from));
    // Puts the shared recordset on the case's row, wherever the last case left it, even at BOF or
    // EOF. Row 5 is 4 steps from the first.
    rs->Move(k.from - 1, data::adBookmarkFirst);
    rs->Move(k.n, k.start);
    EXPECT_EQ(rs->AbsolutePosition(), k.expected);
  }
}

// With no rows both ends are true at once, and even Move(0), which goes nowhere, is refused.
TEST_F(ClientNavigation, EmptyRecordsetHasBothEndsAndRefusesEveryMove) {
  auto rs = Open(0);
  EXPECT_TRUE(rs->Bof());
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_LT(rs->AbsolutePosition(), 0);
  // The element type is spelled out because each lambda has a type of its own; having no captures,
  // they convert to this function pointer.
  for (auto move : std::initializer_list<void (*)(Recordset&)>{
           [](Recordset& r) { r.MoveFirst(); }, [](Recordset& r) { r.MoveLast(); },
           [](Recordset& r) { r.MoveNext(); }, [](Recordset& r) { r.MovePrevious(); },
           [](Recordset& r) { r.Move(0, data::adBookmarkFirst); }, [](Recordset& r) { r.Move(1); }}) {
    EXPECT_EQ(ErrorOf([&] { move(*rs); }), EN::NoCurrentRecord);
    // Checked after each move, since a refused one must leave both ends set.
    EXPECT_TRUE(rs->Bof() && rs->Eof());
  }
  EXPECT_EQ(ErrorOf([&] { rs->GetBookmark(); }), EN::NoCurrentRecord);
}

// MoveLast works from EOF and MoveFirst from BOF, so the one row can be reached again from either
// side.
TEST_F(ClientNavigation, SingleRowIsFirstAndLast) {
  auto rs = Open(1);
  rs->MoveNext();
  EXPECT_TRUE(rs->Eof());
  rs->MoveLast();
  EXPECT_EQ(rs->AbsolutePosition(), 1);
  rs->MovePrevious();
  EXPECT_TRUE(rs->Bof());
  rs->MoveFirst();
  EXPECT_EQ(UserAt(*rs), "user1");
}

TEST_F(ClientNavigation, FieldsByIndexAndByNameInAnyCase) {
  auto rs = Open(2);
  // Stops the test on a different count, as the loop below reads indexes 0 to 6.
  ASSERT_EQ(rs->Fields().Count(), 7);
  const char* names[] = {"UserID", "Username", "Password", "Ime", "Prezime", "DatumRodjenja", "Telefon"};
  for (long i = 0; i < 7; ++i) EXPECT_EQ(rs->Fields(i).Name(), names[i]);
  EXPECT_EQ(rs->Fields("username").GetValue(), rs->Fields(1L).GetValue());
  EXPECT_EQ(rs->Fields("USERID").GetValue().AsInteger(), 1);
  // The declared length of the column, not the length of the value "user1".
  EXPECT_EQ(rs->Fields("Username").DefinedSize(), 50);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(rs->Fields("DatumRodjenja").GetValue().AsDate(), (data::DateTime{1990, 1, 1, 0, 0, 0}));
  EXPECT_EQ(ErrorOf([&] { rs->Fields("Nope"); }), EN::ItemNotFound);
  // Indexes start at 0, so 7 and -1 are the nearest ones outside the seven fields.
  EXPECT_EQ(ErrorOf([&] { rs->Fields(7L); }), EN::ItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs->Fields(-1L); }), EN::ItemNotFound);
}

// CellValue counts rows and columns from 0 while AbsolutePosition counts from 1: cell (3, 1) is
// the fourth row's Username, and the position stays 2. A bad row and a bad column give different
// errors.
TEST_F(ClientNavigation, CellValueReadsAnyRowWithoutMoving) {
  auto rs = Open(4);
  rs->MoveNext();
  EXPECT_EQ(rs->CellValue(3, 1).AsText(), "user4");
  EXPECT_EQ(rs->CellValue(0, 0).AsInteger(), 1);
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  EXPECT_EQ(ErrorOf([&] { rs->CellValue(4, 0); }), EN::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->CellValue(0, 7); }), EN::ItemNotFound);
}

// State still answers after Close, while the other calls here throw, a second Close among them.
TEST_F(ClientNavigation, ClosedRecordsetRefusesEverything) {
  auto rs = Open(2);
  rs->Close();
  EXPECT_EQ(rs->State(), data::adStateClosed);
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), EN::ObjectClosed);
  EXPECT_EQ(ErrorOf([&] { rs->Fields().Count(); }), EN::ObjectClosed);
  EXPECT_EQ(ErrorOf([&] { rs->Eof(); }), EN::ObjectClosed);
  EXPECT_EQ(ErrorOf([&] { rs->Close(); }), EN::ObjectClosed);
}

}  // namespace
