#include <gtest/gtest.h>

#include "data/Recordset.h"
#include "data/RuntimeError.h"
#include "data/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::TestDatabase;

std::string UserAt(const Recordset& rs) { return rs.Fields("Username").GetValue().AsText(); }

class Changes : public ::testing::Test {
 protected:
  void SetUp() override { data::SetCurrentTextForm(data::TextForm::C()); }
  std::unique_ptr<Recordset> Open(int users) {
    db_ = std::make_unique<TestDatabase>(users);
    connection_ = db_->Connect();
    return db_->OpenClient(connection_);
  }
  std::unique_ptr<TestDatabase> db_;
  std::shared_ptr<data::Connection> connection_;
};

TEST_F(Changes, AnEditWaitsUntilUpdateBatchSendsIt) {
  auto rs = Open(3);
  rs->MoveNext();
  rs->Fields("Telefon").SetValue(Value::Text("011 222"));
  EXPECT_EQ(rs->Fields("Telefon").GetValue().AsText(), "011 222");
  EXPECT_EQ(rs->Status(), data::adRecModified);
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
  rs->MoveNext();
  EXPECT_EQ(UserAt(*rs), "user3");
  EXPECT_EQ(rs->AbsolutePosition(), 2);
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT group_concat(UserID) FROM tbl_Korisnici"), "1,3");
}

TEST_F(Changes, DetachEditAttachSend) {
  auto rs = Open(3);
  rs->SetActiveConnection(nullptr);
  connection_->Close();
  connection_.reset();
  rs->Fields("Ime").SetValue(Value::Text("Đorđe"));
  EXPECT_EQ(ErrorOf([&] { rs->UpdateBatch(data::adAffectAll); }), EN::ConnectionNotUsable);
  auto fresh = db_->Connect();
  rs->SetActiveConnection(fresh);
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db_->Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Đorđe");
}

}  // namespace
