#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::TestDatabase;

using datatest::UserAt;

class Changes : public datatest::ClientRecordsetTest {
 protected:
  // Sets the text form before each test, so conversions do not depend on what an earlier test left
  // in place.
  void SetUp() override { data::SetCurrentTextForm(data::TextForm::C()); }
};

TEST_F(Changes, AnEditWaitsUntilUpdateBatchSendsIt) {
  auto rs = Open(3);
  rs->MoveNext();
  rs->Fields("Telefon").SetValue(Value::Text("011 222"));
  EXPECT_EQ(rs->Fields("Telefon").GetValue().AsText(), "011 222");
  EXPECT_EQ(rs->Status(), data::adRecModified);
  // The database still holds the old number while the recordset already shows the new one, so the
  // edit is pending.
  EXPECT_EQ(db_->Scalar("SELECT Telefon FROM tbl_Korisnici WHERE UserID = 2"), "062");
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT Telefon FROM tbl_Korisnici WHERE UserID = 2"), "011 222");
  EXPECT_EQ(rs->Status(), data::adRecUnmodified);
  EXPECT_EQ(rs->AbsolutePosition(), 2);
}

TEST_F(Changes, AddNewThenSendGivesTheAssignedKeyOnTheLastRow) {
  auto rs = Open(3);
  rs->AddNew();
  EXPECT_EQ(rs->RecordCount(), 4);
  EXPECT_EQ(rs->AbsolutePosition(), 4);
  // The key is null until the send. The database then assigns 4, and the recordset takes that
  // value into the row it already holds.
  EXPECT_TRUE(rs->Fields("UserID").GetValue().IsNull());
  rs->Fields("Username").SetValue(Value::Text("novi"));
  rs->Fields("DatumRodjenja").SetValue(Value::Text("2001-02-03"));
  rs->Fields("Telefon").SetValue(Value::Null());
  rs->UpdateBatch(data::adAffectAll);
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("UserID").GetValue().AsInteger(), 4);
  EXPECT_EQ(UserAt(*rs), "novi");
  EXPECT_EQ(db_->Scalar("SELECT DatumRodjenja FROM tbl_Korisnici WHERE UserID = 4"), "2001-02-03");
}

TEST_F(Changes, CancelUpdateDropsTheNewRowAndReturnsToTheRowBefore) {
  auto rs = Open(3);
  rs->MoveNext();
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("x"));
  rs->CancelUpdate();
  EXPECT_EQ(rs->RecordCount(), 3);
  // Cancelling returns to user2, which was current before AddNew, and not to the last row.
  EXPECT_EQ(UserAt(*rs), "user2");
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "3");
}

TEST_F(Changes, DeleteHidesTheRowAndSendRemovesIt) {
  auto rs = Open(3);
  rs->MoveNext();
  rs->Delete(data::adAffectCurrent);
  EXPECT_EQ(rs->RecordCount(), 2);
  EXPECT_EQ(ErrorOf([&] { rs->Fields("Username").GetValue(); }), EN::NoCurrentRecord);
  // From the gap left by row 2, the next row is user3. It now counts as position 2 because deleted
  // rows are not numbered.
  rs->MoveNext();
  EXPECT_EQ(UserAt(*rs), "user3");
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT group_concat(UserID) FROM tbl_Korisnici"), "1,3");
}

TEST_F(Changes, DetachEditAttachSend) {
  auto rs = Open(3);
  // Detach before closing: closing a connection also closes the recordsets attached to it and
  // drops their changes.
  rs->SetActiveConnection(nullptr);
  connection_->Close();
  connection_.reset();
  rs->Fields("Ime").SetValue(Value::Text("Đorđe"));
  // The failed send must keep the edit, because the same edit is sent later over the new
  // connection.
  EXPECT_EQ(ErrorOf([&] { rs->UpdateBatch(data::adAffectAll); }), EN::ConnectionNotUsable);
  auto fresh = db_->Connect();
  rs->SetActiveConnection(fresh);
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Đorđe");
}

TEST_F(Changes, DeleteThenMovesBehaveAsAtAGap) {
  struct Case {
    const char* name;
    int users;
    long deleteAt;             // 1-based
    void (*move)(Recordset&);  // after the delete
    const char* expected;      // Username now current, or "EOF" / "BOF"
    long position;
  };
  // After deleting row 3 of 5, next gives user4 at position 3 and previous gives user2 at position
  // 2. Move counts from the gap itself: with row 2 deleted, Move(1) reaches user3 and Move(-1)
  // reaches user1.
  const Case cases[] = {
      {"middle, next", 5, 3, [](Recordset& r) { r.MoveNext(); }, "user4", 3},
      {"middle, previous", 5, 3, [](Recordset& r) { r.MovePrevious(); }, "user2", 2},
      {"last, next", 3, 3, [](Recordset& r) { r.MoveNext(); }, "EOF", data::adPosEOF},
      {"first, previous", 3, 1, [](Recordset& r) { r.MovePrevious(); }, "BOF", data::adPosBOF},
      {"middle, Move 1", 5, 2, [](Recordset& r) { r.Move(1); }, "user3", 2},
      {"middle, Move -1", 5, 2, [](Recordset& r) { r.Move(-1); }, "user1", 1},
      {"middle, first", 5, 2, [](Recordset& r) { r.MoveFirst(); }, "user1", 1},
      {"middle, last", 5, 2, [](Recordset& r) { r.MoveLast(); }, "user5", 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto rs = Open(k.users);
    // Move takes an offset from the first row, so the 1-based deleteAt is reduced by one.
    rs->Move(k.deleteAt - 1, data::adBookmarkFirst);
    rs->Delete(data::adAffectCurrent);
    // The gap is neither end, even when the first or last row was deleted. An end is reached by
    // the move that follows.
    EXPECT_FALSE(rs->Bof());
    EXPECT_FALSE(rs->Eof());
    EXPECT_EQ(rs->AbsolutePosition(), data::adPosUnknown);
    EXPECT_EQ(rs->Status(), data::adRecDeleted);
    // Move(0) needs a current row and fails at a gap, although moves by 1 or -1 work from there.
    EXPECT_EQ(ErrorOf([&] { rs->Move(0); }), EN::NoCurrentRecord);
    EXPECT_EQ(ErrorOf([&] { rs->Delete(); }), EN::NoCurrentRecord);
    k.move(*rs);
    // The ends are tested first because reading the username without a current row raises an
    // error.
    const std::string now = rs->Eof() ? "EOF" : rs->Bof() ? "BOF" : UserAt(*rs);
    EXPECT_EQ(now, k.expected);
    EXPECT_EQ(rs->AbsolutePosition(), k.position);
    EXPECT_EQ(rs->RecordCount(), k.users - 1);
  }
}

TEST_F(Changes, DeletingTheOnlyRowLeavesNoRowToMoveTo) {
  auto rs = Open(1);
  rs->Delete(data::adAffectCurrent);
  rs->MoveNext();
  // With no rows left, both ends are true at once.
  EXPECT_TRUE(rs->Eof());
  EXPECT_TRUE(rs->Bof());
  EXPECT_EQ(ErrorOf([&] { rs->MoveLast(); }), EN::NoCurrentRecord);
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "0");
}

TEST_F(Changes, DeletingANewRowForgetsIt) {
  auto rs = Open(2);
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("nikad"));
  // The database has not seen this row, so deleting it cancels the addition and leaves nothing to
  // send.
  rs->Delete();
  EXPECT_EQ(rs->RecordCount(), 2);
  rs->UpdateBatch();
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "2");
}

TEST_F(Changes, AddNewOnAnEmptyRecordsetThenCancelLeavesItEmpty) {
  auto rs = Open(0);
  rs->AddNew();
  // The row being added is current, so neither end is reported although the table is empty.
  EXPECT_FALSE(rs->Bof() || rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 1);
  EXPECT_EQ(rs->Status(), data::adRecNew);
  rs->CancelUpdate();
  EXPECT_TRUE(rs->Bof() && rs->Eof());
  EXPECT_EQ(rs->RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), EN::NoCurrentRecord);
}

TEST_F(Changes, CancelUpdateRevertsAChangedRowAndDoesNothingWithoutAChange) {
  auto rs = Open(3);
  rs->Move(1, data::adBookmarkFirst);
  // Without a pending change the call neither fails nor moves. The same is checked past the last
  // row further down.
  EXPECT_NO_THROW(rs->CancelUpdate());
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->Fields("Ime").SetValue(Value::Text("drugo"));
  rs->Fields("Telefon").SetValue(Value::Null());
  rs->CancelUpdate();
  EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "Ime2");
  EXPECT_EQ(rs->Fields("Telefon").GetValue().AsText(), "062");
  EXPECT_EQ(rs->Status(), data::adRecUnmodified);
  rs->MoveLast();
  rs->MoveNext();
  EXPECT_NO_THROW(rs->CancelUpdate());
  EXPECT_TRUE(rs->Eof());
}

TEST_F(Changes, CancelUpdateOnAnEarlierNewRowGoesToTheRowAfterIt) {
  auto rs = Open(2);
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("prvi"));
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("drugi"));
  // Steps back to "prvi", so the cancelled row has another new row after it. That row becomes
  // current, and 2 + 2 - 1 = 3 rows remain.
  rs->MovePrevious();
  rs->CancelUpdate();
  EXPECT_EQ(UserAt(*rs), "drugi");
  EXPECT_EQ(rs->RecordCount(), 3);
}

TEST_F(Changes, NewRowsStandLastBeforeAndAfterTheSend) {
  auto rs = Open(3);
  rs->MoveFirst();
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("a"));
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("b"));
  rs->MoveFirst();
  rs->Delete();
  rs->UpdateBatch();
  ASSERT_EQ(rs->RecordCount(), 4);
  // CellValue counts rows and columns from 0. With user1 deleted the rows are user2, user3, a, b,
  // so "a" is at index 2 and "b" at 3. Keys follow the order of adding, giving "b" the key 5.
  EXPECT_EQ(rs->CellValue(2, 1).AsText(), "a");
  EXPECT_EQ(rs->CellValue(3, 1).AsText(), "b");
  EXPECT_EQ(rs->CellValue(3, 0).AsInteger(), 5);
  EXPECT_EQ(db_->Scalar("SELECT group_concat(Username) FROM tbl_Korisnici"), "user2,user3,a,b");
}

TEST_F(Changes, ANewRowNotGivenAColumnGetsTheDefaultAndNullWhenGivenNull) {
  auto rs = Open(0);
  db_->Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, a VARCHAR(10) DEFAULT 'zadato', b VARCHAR(10) DEFAULT 'x')");
  auto t = db_->OpenClient(connection_, "SELECT * FROM t");
  t->AddNew();
  // Column "a" is left untouched while "b" is explicitly set to null. The insert must tell these
  // apart: an untouched column takes its default, a null is stored as null.
  t->Fields("b").SetValue(Value::Null());
  t->UpdateBatch();
  // Read without a requery, so the send must bring the default and the assigned key back into the
  // row.
  EXPECT_EQ(t->Fields("a").GetValue().AsText(), "zadato");
  EXPECT_TRUE(t->Fields("b").GetValue().IsNull());
  EXPECT_EQ(t->Fields("id").GetValue().AsInteger(), 1);
}

TEST_F(Changes, RowsVersionMovesWithEveryChangeButNotWithMoves) {
  auto rs = Open(3);
  auto v = rs->RowsVersion();
  rs->MoveNext();
  EXPECT_EQ(rs->RowsVersion(), v);
  // The order matters: CancelUpdate needs the edit before it, and Delete removes the row just
  // added. Each version is compared with the one from the previous step, so every change must move
  // it.
  for (auto change : std::initializer_list<void (*)(Recordset&)>{
           [](Recordset& r) { r.Fields("Ime").SetValue(Value::Text("n")); },
           [](Recordset& r) { r.CancelUpdate(); }, [](Recordset& r) { r.AddNew(); },
           [](Recordset& r) { r.Delete(); }, [](Recordset& r) { r.Requery(); }}) {
    change(*rs);
    EXPECT_NE(rs->RowsVersion(), v);
    v = rs->RowsVersion();
  }
}

TEST_F(Changes, UTF8NamesRoundTrip) {
  auto rs = Open(1);
  rs->Fields("Prezime").SetValue(Value::Text("Đorđević"));
  rs->Fields("Ime").SetValue(Value::Text("Šćepan Žižić"));
  rs->UpdateBatch();
  // SQLite's length counts characters, not bytes: this name has 8 characters but takes 11 bytes in
  // UTF-8.
  EXPECT_EQ(db_->Scalar("SELECT Prezime || '/' || length(Prezime) FROM tbl_Korisnici"), "Đorđević/8");
  // A second connection reads the names back from the database, not from the rows held by the
  // first recordset.
  auto again = db_->OpenClient(db_->Connect());
  EXPECT_EQ(again->Fields("Prezime").GetValue().AsText(), "Đorđević");
  EXPECT_EQ(again->Fields("Ime").GetValue().AsText(), "Šćepan Žižić");
}

TEST_F(Changes, ClosingTheConnectionClosesItsRecordsetsAndDropsTheirChanges) {
  auto rs = Open(2);
  rs->Fields("Ime").SetValue(Value::Text("izgubljeno"));
  connection_->Close();
  // The recordset is closed along with its connection, and the pending edit is not sent on the
  // way.
  EXPECT_EQ(rs->State(), data::adStateClosed);
  EXPECT_EQ(db_->Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Ime1");
}

TEST_F(Changes, ClosingTheRecordsetDropsItsChanges) {
  auto rs = Open(2);
  rs->Fields("Ime").SetValue(Value::Text("izgubljeno"));
  rs->Close();
  rs->Open("SELECT * FROM tbl_Korisnici", nullptr, data::adOpenDynamic, data::adLockBatchOptimistic);
  EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "Ime1") << "opened again on the connection it had";
  // Sends nothing, since closing discarded the edit; if it had survived, "izgubljeno" would reach
  // the table.
  rs->UpdateBatch();
  EXPECT_EQ(db_->Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Ime1");
}

}  // namespace

namespace {

// The change set's pool ends only the values that own memory; every kind
// that does must say so, or its memory would never be given back.
TEST(ValueMemory, OnlyValuesThatHoldMemoryOfTheirOwnSaySo) {
  const struct {
    const char* what;
    data::Value value;
    bool owns;
  } cases[] = {
      {"empty", data::Value(), false},
      {"null", data::Value::Null(), false},
      {"integer", data::Value::Integer(7), false},
      {"double", data::Value::Double(2.5), false},
      {"boolean", data::Value::Boolean(true), false},
      {"date", data::Value::Date({2027, 1, 2}), false},
      {"short text", data::Value::Text("Ana"), false},
      {"long text", data::Value::Text(std::string(200, 'x')), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.value.OwnsMemory(), c.owns);
  }
}

}  // namespace
