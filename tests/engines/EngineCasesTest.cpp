// The data layer's cases that do not depend on the engine, run once on the
// database file and once on a database on a PostgreSQL server.

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/engines/Backend.h"

namespace {

using data::Value;
using enginetest::Backend;
using enginetest::Engine;
namespace EN = data::ErrorNumber;

// Changes rows through rs_, a client recordset on connection_, and checks the outcome in the
// database itself, once per engine. Set moves to a user with Go and changes a field, which stays
// in the recordset until UpdateBatch sends it; Column asks db_ what is really stored. Where a send
// should fail, the tests look at three places: the error raised, the entries in connection_'s
// Errors, and the change still waiting in rs_. Expected values rest on the sample's 12 users,
// numbered 1 to 12.
class OnBothEngines : public enginetest::SampleOnEachEngine {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    SampleOnEachEngine::SetUp();
    if (IsSkipped()) return;
    connection_ = db_->Connect();
    rs_ = db_->OpenClient(connection_);
  }
  // Searches from the first row by the recordset's own UserID, so a pending change to that field
  // changes what is found. It returns void because ASSERT_FALSE can only be used in a void
  // function.
  void Go(data::Recordset& rs, long userId) {
    rs.MoveFirst();
    while (!rs.Eof() && rs.Fields("UserID").GetValue().AsInteger() != userId) rs.MoveNext();
    ASSERT_FALSE(rs.Eof()) << "no user " << userId;
  }
  // Leaves the cursor on the changed row. Nothing reaches the database before UpdateBatch.
  void Set(long userId, const char* column, const Value& v) {
    Go(*rs_, userId);
    rs_->Fields(column).SetValue(v);
  }
  // Gives the stored value as text; a null comes back as the word NULL.
  std::string Column(const std::string& column, long userId) const {
    return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
  }

  std::shared_ptr<data::Connection> connection_;
  std::unique_ptr<data::Recordset> rs_;
};

TEST_P(OnBothEngines, ReadsTheSampleRowsWithTheirNamesTypesAndValues) {
  EXPECT_EQ(rs_->RecordCount(), 12);
  ASSERT_EQ(rs_->Fields().Count(), 7);
  const char* names[] = {"UserID", "Username", "Password", "Ime", "Prezime", "DatumRodjenja", "Telefon"};
  for (long i = 0; i < 7; ++i) EXPECT_EQ(rs_->Fields(i).Name(), names[i]);
  EXPECT_EQ(rs_->Fields("UserID").Type(), data::adBigInt);
  EXPECT_EQ(rs_->Fields("DatumRodjenja").Type(), data::adDate);
  EXPECT_EQ(rs_->Fields("Username").DefinedSize(), 50);
  rs_->MoveFirst();
  EXPECT_EQ(rs_->Fields("Prezime").GetValue().AsText(), "Marković");
  const Value born = rs_->Fields("DatumRodjenja").GetValue();
  ASSERT_EQ(born.kind(), Value::Kind::DateTime);
  // Packs the date into one number so that a single comparison covers all three parts: 1984 *
  // 10000 + 2 * 100 + 17 = 19840217.
  EXPECT_EQ(born.AsDate().year * 10000 + born.AsDate().month * 100 + born.AsDate().day, 19840217);
  Go(*rs_, 7);
  EXPECT_TRUE(rs_->Fields("Telefon").GetValue().IsNull());
  rs_->MoveLast();
  EXPECT_EQ(rs_->Fields("Username").GetValue().AsText(), "mscepanovic");
}

TEST_P(OnBothEngines, AForwardOnlyStreamReadsEveryRowInOrder) {
  data::Recordset stream;
  stream.Open("SELECT * FROM tbl_Korisnici ORDER BY \"UserID\"", connection_);
  long rows = 0, lastId = 0;
  for (; !stream.Eof(); stream.MoveNext(), ++rows) lastId = stream.Fields("UserID").GetValue().AsInteger();
  EXPECT_EQ(rows, 12);
  EXPECT_EQ(lastId, 12);
}

TEST_P(OnBothEngines, ASavedQueryIsReadInItsOrderButNotChanged) {
  auto query = db_->OpenClient(connection_, "SELECT * FROM qry_Korisnici");
  EXPECT_EQ(query->RecordCount(), 12);
  query->MoveFirst();
  // By UserID the first row would be Marković, so Janković here shows that the query's own order
  // was kept.
  EXPECT_EQ(query->Fields("Prezime").GetValue().AsText(), "Janković");
  // Any number but 0 will do: the test asks that the change is refused, not with which error.
  EXPECT_NE(datatest::ErrorOf([&] { query->Fields("Ime").SetValue(Value::Text("x")); }), 0);
}

TEST_P(OnBothEngines, AJoinIsReadButNotChanged) {
  auto join = db_->OpenClient(connection_,
                              "SELECT k.* FROM tbl_Korisnici k JOIN tbl_Tekstovi t ON t.\"UserID\" = k.\"UserID\"");
  // The join gives one row per matching text, so the count follows the texts and not the 12 users.
  EXPECT_EQ(join->RecordCount(), 5);
  EXPECT_NE(datatest::ErrorOf([&] { join->Fields("Ime").SetValue(Value::Text("x")); }), 0);
}

TEST_P(OnBothEngines, AMissingTableIsReportedAsSuch) {
  EXPECT_EQ(datatest::ErrorOf([&] { db_->OpenClient(connection_, "SELECT * FROM tbl_Nema"); }), EN::TableNotFound);
  ASSERT_EQ(connection_->Errors().Count(), 1);
  EXPECT_EQ(connection_->Errors().Item(0).SQLState, OnServer() ? "42P01" : "42000");
  // With position 0, rfind can match only at the very start, so this is a prefix test; what
  // follows the engine's name is left open.
  EXPECT_EQ(connection_->Errors().Item(0).Source.rfind(OnServer() ? "PostgreSQL " : "SQLite ", 0), 0u);
}

TEST_P(OnBothEngines, SendsChangedNewAndDeletedRowsTogether) {
  Set(2, "Ime", Value::Text("Promenjeno"));
  Go(*rs_, 3);
  rs_->Delete();
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  rs_->Fields("DatumRodjenja").SetValue(Value::Text("2001-02-03"));
  // One send carries three waiting changes: user 2 updated, user 3 deleted and a new user added.
  rs_->UpdateBatch();
  EXPECT_EQ(connection_->Errors().Count(), 0);
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 13) << "the new row shows the key the database gave it";
  EXPECT_TRUE(rs_->Fields("Ime").GetValue().IsNull());
  EXPECT_EQ(Column("Username", 13), "novi");
  EXPECT_EQ(Column("DatumRodjenja", 13), "2001-02-03");
  EXPECT_EQ(Column("Ime", 2), "Promenjeno");
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"UserID\" = 3"), "0");
  rs_->UpdateBatch();  // nothing waits any more
  // 12 rows less one deleted plus one added is 12 again; a second insert by the repeated send
  // would make it 13.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "12");
}

TEST_P(OnBothEngines, DeletingAUserTakesTheUsersTextsAlong) {
  Go(*rs_, 2);
  rs_->Delete();
  rs_->UpdateBatch();
  // The recordset deletes only the user's row; the texts must go with it in the database.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Tekstovi WHERE \"UserID\" = 2"), "0");
}

TEST_P(OnBothEngines, ANullReadIsFoundAgainAsNull) {
  // User 7's phone starts as null. In SQL null = null is not true, so looking for the row by its
  // old value with a plain = would miss it and look like a conflict.
  Set(7, "Telefon", Value::Text("011 000 0000"));
  Set(8, "Telefon", Value::Null());
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Telefon", 7), "011 000 0000");
  EXPECT_EQ(Column("Telefon", 8), "NULL");
}

TEST_P(OnBothEngines, ValuesOfEveryKindGoAndComeBackUnchanged) {
  // Holds quotes, a comment mark, a backslash and several placeholder forms, each of which would
  // show if the text were ever read as part of a statement.
  const std::string text = "Ćirilica 'i' \"navodnici\" ; -- ? ?1 $1 \\ đ";
  Set(4, "Ime", Value::Text(text));
  Set(4, "DatumRodjenja", Value::Text("1999-12-31"));
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 4), text);
  EXPECT_EQ(Column("DatumRodjenja", 4), "1999-12-31");
  // After this the difficult text counts as a value read from the database, so the next send tests
  // it as an old value too.
  rs_->Requery();
  Go(*rs_, 4);
  EXPECT_EQ(rs_->Fields("Ime").GetValue().AsText(), text);
  rs_->Fields("Telefon").SetValue(Value::Text("again"));
  rs_->UpdateBatch();  // the values read back compare equal to what the database holds
  EXPECT_EQ(Column("Telefon", 4), "again");
}

// Chapter 3.6's lost update: two programs read the same rows; the other
// saves first. Its value is kept, and the rest of this program's send is saved.
TEST_P(OnBothEngines, AnotherProgramsSavedChangeIsKeptAndTheRestIsCommitted) {
  auto otherConnection = db_->Connect();
  auto other = db_->OpenClient(otherConnection);
  Go(*other, 4);
  other->Fields("Telefon").SetValue(Value::Text("tudji"));
  other->UpdateBatch();

  // rs_ was filled in SetUp, before the other program saved, so its old value for user 4's phone
  // is now out of date. User 5 is untouched by the other program and should be saved.
  Set(4, "Telefon", Value::Text("moj"));
  Set(5, "Ime", Value::Text("moj"));
  const data::RuntimeError e = datatest::SendError(*rs_);
  EXPECT_EQ(e.Number(), EN::RowNotLocatable);
  EXPECT_NE(e.Description().find("changed by another user"), std::string::npos) << e.Description();
  EXPECT_EQ(Column("Telefon", 4), "tudji") << "the other writer's value is kept";
  EXPECT_EQ(Column("Ime", 5), "moj") << "the rest of the send is committed";
  ASSERT_EQ(connection_->Errors().Count(), 1);
  EXPECT_EQ(connection_->Errors().Item(0).SQLState, "40001");
  Go(*rs_, 4);
  EXPECT_EQ(rs_->Fields("Telefon").GetValue().AsText(), "moj") << "the learner's change still waits";
}

TEST_P(OnBothEngines, ARowDeletedByAnotherProgramIsAConflict) {
  // Deleted behind rs_, which still holds the row from SetUp, so Set finds user 9 and the conflict
  // appears only on sending.
  db_->Exec("DELETE FROM tbl_Korisnici WHERE \"UserID\" = 9");
  Set(9, "Ime", Value::Text("moj"));
  const data::RuntimeError e = datatest::SendError(*rs_);
  EXPECT_EQ(e.Number(), EN::RowNotLocatable);
  EXPECT_NE(e.Description().find("deleted by another user"), std::string::npos) << e.Description();
}

// One change the database must refuse, with the SQLSTATE expected from each engine. The file
// engine gives the same state for all three cases; the server tells them apart.
struct Refusal {
  const char* what;
  long userId;
  const char* column;
  Value value;
  const char* fileState;
  const char* serverState;
  const char* serverWords;  // the server's own message, as the Errors entry carries it
};

TEST_P(OnBothEngines, ARefusedRowWaitsWithTheDatabasesWordsAndTheOthersAreSaved) {
  const Refusal refusals[] = {
      {"a rule of the table", 2, "Username", Value::Text(""), "23000", "23514", "violates check constraint"},
      {"a required column", 3, "Username", Value::Null(), "23000", "23502", "violates not-null constraint"},
      {"a key already used", 6, "UserID", Value::Integer(2), "23000", "23505", "duplicate key value violates unique"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // Each case takes the sample anew, because the round before leaves a refused change waiting in
    // rs_ and a saved name for user 5.
    db_ = enginetest::SampleOn(GetParam());
    connection_ = db_->Connect();
    rs_ = db_->OpenClient(connection_);
    const std::string before = Column(r.column, r.userId);
    Set(r.userId, r.column, r.value);
    Set(5, "Ime", Value::Text("sacuvano"));
    const data::RuntimeError e = datatest::SendError(*rs_);
    EXPECT_EQ(e.Number(), EN::ProviderFailure);
    // For the key case this looks up user 6 again: had the key become 2, no row 6 would be found.
    EXPECT_EQ(Column(r.column, r.userId), before);
    EXPECT_EQ(Column("Ime", 5), "sacuvano");
    ASSERT_EQ(connection_->Errors().Count(), 1);
    const data::Error& entry = connection_->Errors().Item(0);
    EXPECT_EQ(entry.SQLState, OnServer() ? r.serverState : r.fileState);
    if (OnServer()) {
      EXPECT_NE(entry.Description.find(r.serverWords), std::string::npos) << entry.Description;
    }
    // Moves by position, not with Go: in the key case the pending UserID is already 2, so a search
    // for 6 would fail. User 6 is 5 rows after the first.
    rs_->Move(r.userId - 1, data::adBookmarkFirst);
    EXPECT_NE(rs_->Status() & data::adRecModified, 0) << "the refused change still waits";
  }
}

TEST_P(OnBothEngines, RequeryShowsWhatAnotherProgramWrote) {
  db_->Exec("INSERT INTO tbl_Korisnici (\"Username\") VALUES ('drugi')");
  // PostgreSQL may return an updated row after the others when no order is asked for, so changing
  // the first row puts the order check below to the test.
  db_->Exec("UPDATE tbl_Korisnici SET \"Ime\" = 'Drugo' WHERE \"UserID\" = 1");
  rs_->Requery();
  EXPECT_EQ(rs_->RecordCount(), 13);
  rs_->MoveFirst();
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 1) << "a table's rows come in their order, changed or not";
  rs_->MoveLast();
  EXPECT_EQ(rs_->Fields("Username").GetValue().AsText(), "drugi");
  Go(*rs_, 1);
  EXPECT_EQ(rs_->Fields("Ime").GetValue().AsText(), "Drugo");
}

TEST_P(OnBothEngines, ADetachedRecordsetKeepsItsChangesUntilItIsAttachedAgain) {
  // Detached before its connection closes, so the change below is made with no connection at all
  // and has to wait in the recordset.
  rs_->SetActiveConnection(nullptr);
  connection_->Close();
  Set(10, "Ime", Value::Text("kasnije"));
  EXPECT_EQ(Column("Ime", 10), "Tamara");
  auto again = db_->Connect();
  rs_->SetActiveConnection(again);
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 10), "kasnije");
}

TEST_P(OnBothEngines, ALargeTableIsCountedAtOnceAndItsLastRowsAreThere) {
  // Adds numbers 13 to 5000, which is 4988 rows; with the sample's 12 that makes 5000, and each
  // name's number matches its UserID.
  db_->Exec("WITH RECURSIVE n(i) AS (SELECT 13 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
            "INSERT INTO tbl_Korisnici (\"Username\", \"Ime\") SELECT 'u' || i, 'Ime' || i FROM n");
  // A new recordset is opened because rs_ was filled before the rows were added.
  auto large = db_->OpenClient(connection_);
  EXPECT_EQ(large->RecordCount(), 5000);
  large->MoveLast();
  EXPECT_EQ(large->Fields("Username").GetValue().AsText(), "u5000");
  // The offset counts from the first row, so 2000 lands on the 2001st, whose UserID is 2001.
  large->Move(2000, data::adBookmarkFirst);
  EXPECT_EQ(large->Fields("UserID").GetValue().AsInteger(), 2001);
}

INSTANTIATE_TEST_SUITE_P(Engines, OnBothEngines, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
