// Just after the last remaining row is deleted, BOF and EOF are both still
// false; the first move after it finds no row and sets both. A recordset that
// is already without rows (both true) still refuses MoveFirst and MoveLast.
#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;

struct MoveCase {
  const char* name;
  void (*move)(Recordset&);
};

const MoveCase kMoves[] = {
    {"MoveFirst", [](Recordset& r) { r.MoveFirst(); }},
    {"MoveLast", [](Recordset& r) { r.MoveLast(); }},
    {"MoveNext", [](Recordset& r) { r.MoveNext(); }},
    {"MovePrevious", [](Recordset& r) { r.MovePrevious(); }},
};

using LastRowDeleted = datatest::ClientRecordsetTest;

TEST_F(LastRowDeleted, TheNextMoveFindsNoRowAndSetsBothEnds) {
  for (const MoveCase& k : kMoves) {
    SCOPED_TRACE(k.name);
    auto rs = Open(1);
    rs->Delete(data::adAffectCurrent);
    EXPECT_FALSE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(ErrorOf([&] { k.move(*rs); }), 0);
    EXPECT_TRUE(rs->Bof());
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rs->RecordCount(), 0);
    // Now there is no row at all: every further move is refused.
    EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), EN::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs->MoveLast(); }), EN::NoCurrentRecord);
    // The deletion still waits and goes with the next send.
    EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "1");
    rs->UpdateBatch(data::adAffectAll);
    EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "0");
  }
}

TEST_F(LastRowDeleted, ANewRowAddedAfterwardsIsTheOnlyOneSent) {
  auto rs = Open(1);
  rs->Delete(data::adAffectCurrent);
  rs->MoveLast();
  rs->UpdateBatch(data::adAffectAll);
  rs->AddNew();
  rs->Fields("Username").SetValue(data::Value::Text("novi"));
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT group_concat(Username) FROM tbl_Korisnici"), "novi");
  EXPECT_EQ(rs->RecordCount(), 1);
}

}  // namespace
