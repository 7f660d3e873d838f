/*
 * Checks what UpdateBatch saves, refuses and leaves pending, using client-side recordsets on a
 * SQLite database. A typical test edits rows, lets another writer change the same table through
 * direct SQL, sends the batch, and then compares the stored rows, the connection's Errors and the
 * Status and values the recordset still shows. The order is essential: the rows must be read
 * before the other writer's SQL runs, or there is nothing to conflict with. Most tests share a
 * fixture with six users, while the last two build databases of eight and follow every row through
 * a whole send.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::RuntimeError;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::SendError;
using datatest::TestDatabase;

// Holds a database of six users, a connection and a client-side recordset on it, made in that
// order because each needs the one before; they are destroyed in reverse. Tests that need another
// table open a second recordset on the same connection.
class Batch : public ::testing::Test {
 protected:
  // The text form is shared by the whole process, so it is set again for each test and no earlier
  // one can influence how values are written.
  void SetUp() override { data::SetCurrentTextForm(data::TextForm::C()); }
  // Counts from the first row, so UserID 4 is three rows on. This holds only while no row before
  // it has been deleted from the recordset; the check catches a wrong row, but a failed ASSERT
  // leaves just this helper and not the test.
  void Go(long userId) {
    rs_->Move(userId - 1, data::adBookmarkFirst);
    ASSERT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), userId);
  }
  // Leaves the edited row current, which tests use when they ask for Status or send only the
  // current row.
  void Set(long userId, const char* column, Value v) {
    Go(userId);
    rs_->Fields(column).SetValue(v);
  }
  // Reads what is stored, whatever the recordset shows. The column name goes into the SQL as it
  // is, so it must be a plain identifier.
  std::string Column(const char* column, long userId) {
    return db_.Scalar(std::string("SELECT ") + column + " FROM tbl_Korisnici WHERE UserID = " + std::to_string(userId));
  }
  TestDatabase db_{6};
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
  std::unique_ptr<Recordset> rs_ = db_.OpenClient(connection_);
};

TEST_F(Batch, SendsNewChangedAndDeletedRowsTogether) {
  Set(2, "Ime", Value::Text("Promenjeno"));
  Go(3);
  rs_->Delete();
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  rs_->UpdateBatch(data::adAffectAll);
  // The new row has no Ime, so its joined text is Null and group_concat leaves it out; it is
  // looked for separately below. Its key is 7, given by the database after the six existing ones.
  EXPECT_EQ(db_.Scalar("SELECT group_concat(UserID || ':' || Ime, ',') FROM tbl_Korisnici"),
            "1:Ime1,2:Promenjeno,4:Ime4,5:Ime5,6:Ime6");
  EXPECT_EQ(db_.Scalar("SELECT UserID || Username FROM tbl_Korisnici WHERE Ime IS NULL"), "7novi");
  EXPECT_EQ(connection_->Errors().Count(), 0);
  // UpdateBatch reports failure by throwing, so returning from this call is the check.
  rs_->UpdateBatch(data::adAffectAll);  // nothing is pending any more
}

TEST_F(Batch, AChangedRowChangedMeanwhileIsAConflictAndTheOtherRowsAreSaved) {
  // Three edits for three outcomes: row 2 is left alone by the other writer, row 4 is changed in
  // the same column and row 5 in a different one.
  Set(2, "Telefon", Value::Text("moj"));
  Set(4, "Telefon", Value::Text("moj"));
  Set(5, "Ime", Value::Text("moj"));
  db_.Exec("UPDATE tbl_Korisnici SET Telefon = 'tudji' WHERE UserID = 4");
  db_.Exec("UPDATE tbl_Korisnici SET Telefon = 'tudji' WHERE UserID = 5");  // another column: no conflict
  const RuntimeError e = SendError(*rs_);
  EXPECT_EQ(e.Number(), EN::RowNotLocatable);
  EXPECT_NE(e.Description().find("UserID 4"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("changed by another user"), std::string::npos) << e.Description();
  EXPECT_EQ(Column("Telefon", 2), "moj");
  EXPECT_EQ(Column("Telefon", 4), "tudji") << "the other writer's value is kept";
  // The two writers' changes are joined in one row: Ime from the recordset and Telefon from the
  // other writer, since only the edited column is sent and checked.
  EXPECT_EQ(Column("Ime", 5) + Column("Telefon", 5), "mojtudji");
  // One entry for the one row that was not saved; rows that were saved add none.
  ASSERT_EQ(connection_->Errors().Count(), 1);
  const data::Error& entry = connection_->Errors().Item(0);
  EXPECT_EQ(entry.Number, EN::RowNotLocatable);
  EXPECT_NE(entry.Description.find("tbl_Korisnici"), std::string::npos);
  EXPECT_FALSE(entry.SQLState.empty());

  Go(4);
  // Both flags stand together: the row is still a pending change and also bears the reason it was
  // not saved.
  EXPECT_EQ(rs_->Status(), data::adRecModified | data::adRecConcurrencyViolation);
  EXPECT_EQ(rs_->Fields("Telefon").GetValue().AsText(), "moj") << "the learner's change is not lost";
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable) << "it stays pending and conflicts again";
  Go(2);
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
}

// The columns a row sends are those whose value differs from the one read
// after all its edits: a column changed and set back is neither written nor
// checked, so another writer's change to it is kept and is no conflict.
TEST_F(Batch, AColumnEditedAndSetBackIsNeitherSentNorChecked) {
  Set(2, "Ime", Value::Text("privremeno"));
  Set(2, "Telefon", Value::Text("moj"));
  Set(2, "Ime", Value::Text("Ime2"));  // as read
  Set(3, "Ime", Value::Text("privremeno"));
  Set(3, "Ime", Value::Text("Ime3"));  // as read, and nothing else changed: no longer pending
  // Row 3 is current here, as the last edit was made on it.
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'tudji' WHERE UserID IN (2, 3)");
  // Any conflict would throw here, although the other writer changed Ime in both rows.
  rs_->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(Column("Ime", 2) + " " + Column("Telefon", 2), "tudji moj");
  EXPECT_EQ(Column("Ime", 3), "tudji");
  EXPECT_EQ(connection_->Errors().Count(), 0);
}

TEST_F(Batch, ADeletedRowChangedOrGoneMeanwhileIsAConflict) {
  Go(2);
  rs_->Delete();
  rs_->Move(2, data::adBookmarkFirst);  // the third row shown, now that UserID 2 is gone
  ASSERT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 4);
  rs_->Delete();
  rs_->MoveFirst();
  // The one deletion that must succeed, to show that the two conflicts beside it do not hold it
  // back.
  rs_->Delete();  // UserID 1, untouched by anyone else
  // Password was never edited in the recordset. For a deletion a change in such a column is still
  // a conflict, since deleting the row would lose what the other writer has stored.
  db_.Exec("UPDATE tbl_Korisnici SET Password = 'novi' WHERE UserID = 2");
  db_.Exec("DELETE FROM tbl_Korisnici WHERE UserID = 4");
  const RuntimeError e = SendError(*rs_);
  EXPECT_EQ(e.Number(), EN::RowNotLocatable);
  EXPECT_NE(e.Description().find("2 of 3"), std::string::npos) << e.Description();
  EXPECT_EQ(connection_->Errors().Count(), 2);
  // UserID 1 went by this send and UserID 4 by the other writer, while UserID 2 stays because its
  // deletion was refused.
  EXPECT_EQ(db_.Scalar("SELECT group_concat(UserID) FROM tbl_Korisnici"), "2,3,5,6");
  EXPECT_EQ(Column("Password", 2), "novi");
  // Looks for both reasons in whatever order the entries come.
  bool sawChanged = false, sawGone = false;
  for (const data::Error& entry : connection_->Errors()) {
    sawChanged = sawChanged || entry.Description.find("changed by another user") != std::string::npos;
    sawGone = sawGone || entry.Description.find("deleted by another user") != std::string::npos;
  }
  EXPECT_TRUE(sawChanged && sawGone);
}

TEST_F(Batch, ConflictChecksMatchNullsAndExactFloatingPointValues) {
  // In doubles 0.1 + 0.2 is 0.30000000000000004 and not 0.3, so a check against a shortened value
  // would not find the row. The Null is there because in SQL an ordinary comparison with Null is
  // never true.
  db_.Exec("CREATE TABLE m (id INTEGER PRIMARY KEY, x REAL, note VARCHAR(10)); INSERT INTO m VALUES (1, 0.1 + 0.2, NULL)");
  auto m = db_.OpenClient(connection_, "SELECT * FROM m");
  m->Fields("x").SetValue(Value::Double(1));
  m->Fields("note").SetValue(Value::Text("n"));
  // Nobody else has touched the row, so an error here would be a false conflict.
  m->UpdateBatch();
  EXPECT_EQ(db_.Scalar("SELECT x || note FROM m"), "1.0n");
}

TEST_F(Batch, RowsTheDatabaseRefusesStayPendingWithTheirReason) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*change)(Recordset&);
    const char* reason;
    long nativeError;
  };
  const Case cases[] = {
      {"required column left empty", [](Recordset& r) { r.Fields("Username").SetValue(Value::Null()); },
       "\"Username\" is required", SQLITE_CONSTRAINT_NOTNULL},
      {"empty text the table refuses", [](Recordset& r) { r.Fields("Username").SetValue(Value::Text("")); },
       "rule of the table", SQLITE_CONSTRAINT_CHECK},
      {"new row without the required column", [](Recordset& r) { r.AddNew(); }, "\"Username\" is required",
       SQLITE_CONSTRAINT_NOTNULL},
      {"deleting a row that others refer to", [](Recordset& r) { r.Delete(); }, "refer to it",
       SQLITE_CONSTRAINT_FOREIGNKEY},
      {"a key already used", [](Recordset& r) { r.Fields("UserID").SetValue(Value::Integer(2)); }, "already used",
       SQLITE_CONSTRAINT_PRIMARYKEY},
  };
  // Gives user 1 a row that refers to it, which is what makes the deletion below break a rule.
  db_.Exec("INSERT INTO tbl_Tekstovi (UserID, Naslov) VALUES (1, 'tekst')");
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Opened anew for each case, so that the refused change of the previous one is not sent again.
    auto rs = db_.OpenClient(connection_);
    rs->MoveLast();
    // A valid change on the last row travels with the bad one on the first and must be saved
    // although its neighbour is refused.
    rs->Fields("Ime").SetValue(Value::Text("sačuvano"));
    rs->MoveFirst();
    k.change(*rs);
    const RuntimeError e = SendError(*rs);
    EXPECT_EQ(e.Number(), EN::ProviderFailure);
    EXPECT_NE(e.Description().find(k.reason), std::string::npos) << e.Description();
    ASSERT_EQ(connection_->Errors().Count(), 1);
    // These are SQLite's extended result codes, which tell the broken rule; the plain code is the
    // same for all of them. The SQLState is likewise one for the whole class of broken
    // constraints.
    EXPECT_EQ(connection_->Errors().Item(0).NativeError, k.nativeError);
    EXPECT_EQ(connection_->Errors().Item(0).SQLState, "23000");
    EXPECT_EQ(Column("Ime", 6), "sačuvano") << "the other row was saved";
    EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), "6");
    EXPECT_EQ(Column("Username", 1), "user1");
    // Puts the old value back, so that the next case has to save its own change to pass the check
    // on row 6.
    db_.Exec("UPDATE tbl_Korisnici SET Ime = 'Ime6' WHERE UserID = 6");
  }
}

TEST_F(Batch, ARowThatATriggerRefusesLeavesNothingOfItsOwnBehind) {
  // RAISE(FAIL) stops the statement but keeps what it has already done, unlike ABORT. The
  // trigger's row in zapis would therefore remain unless the send itself takes back everything the
  // refused row caused.
  db_.Exec(R"(CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(10)); INSERT INTO t VALUES (1, 'a'), (2, 'b');
              CREATE TABLE zapis (v); CREATE TRIGGER pazi BEFORE UPDATE ON t BEGIN
                INSERT INTO zapis VALUES (NEW.v);
                SELECT RAISE(FAIL, 'v must not be bad') WHERE NEW.v = 'bad';
              END;)");
  auto rs = db_.OpenClient(connection_, "SELECT * FROM t");
  rs->Fields("v").SetValue(Value::Text("bad"));
  rs->MoveNext();
  rs->Fields("v").SetValue(Value::Text("ok"));
  const RuntimeError e = SendError(*rs);
  EXPECT_NE(e.Description().find("v must not be bad"), std::string::npos) << e.Description();
  // Only the accepted row left its trace; the one written for "bad" was undone with its row.
  EXPECT_EQ(db_.Scalar("SELECT group_concat(v) FROM zapis"), "ok");
  EXPECT_EQ(db_.Scalar("SELECT group_concat(v) FROM t"), "a,ok");
}

TEST_F(Batch, ARowWhoseKeyIsNullChangesAtMostOneRow) {
  // SQLite allows Null in a primary key that is not an INTEGER one, even more than once. These two
  // rows are alike in every column, so no condition on their values can tell them apart.
  db_.Exec("CREATE TABLE n (k VARCHAR(5) PRIMARY KEY, v VARCHAR(5)); INSERT INTO n VALUES (NULL, 'x'), (NULL, 'x')");
  auto rs = db_.OpenClient(connection_, "SELECT * FROM n");
  rs->Fields("v").SetValue(Value::Text("y"));
  // An update that matches two rows where one was meant counts as a row not found, and both keep
  // their x.
  EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
  EXPECT_EQ(db_.Scalar("SELECT group_concat(v) FROM n"), "x,x");
}

TEST_F(Batch, ARefusedRowCanBeCorrectedAndSentAgain) {
  Set(1, "Username", Value::Null());
  EXPECT_EQ(SendError(*rs_).Number(), EN::ProviderFailure);
  // The current row is still row 1 after the failed send, marked as changed and as refused by a
  // rule of the database.
  EXPECT_EQ(rs_->Status(), data::adRecModified | data::adRecIntegrityViolation);
  // A new value on the refused row is enough to make it ready for another send; it need not be
  // cancelled first.
  rs_->Fields("Username").SetValue(Value::Text("ispravljeno"));
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Username", 1), "ispravljeno");
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
}

TEST_F(Batch, AdAffectCurrentSendsOnlyTheCurrentRow) {
  Set(1, "Ime", Value::Text("prvi"));
  Set(2, "Ime", Value::Text("drugi"));
  // The last edit left row 2 current, so row 1 must keep waiting and Ime1 stays in the table.
  rs_->UpdateBatch(data::adAffectCurrent);
  EXPECT_EQ(Column("Ime", 1) + Column("Ime", 2), "Ime1drugi");
  EXPECT_EQ(ErrorOf([&] { rs_->UpdateBatch(data::adAffectGroup); }), EN::WrongArguments);
}

TEST_F(Batch, AFileLockedByAnotherWriterFailsAfterAShortWaitAndSavesNothing) {
  // A connection of its own with a wait of 50 milliseconds, so that the test does not sit through
  // a longer one. The recordset is moved to it before the edits.
  auto quick = std::make_shared<data::Connection>();
  quick->SetBusyTimeout(50);
  quick->Open(db_.ConnectionString());
  rs_->SetActiveConnection(quick);
  Set(1, "Ime", Value::Text("a"));
  Set(2, "Ime", Value::Text("b"));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db_.Path().c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and holds it
  // until the rollback.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const RuntimeError e = SendError(*rs_);
  // Let go before the checks, because the second send further down has to get the lock.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(e.Number(), EN::ProviderFailure);
  EXPECT_NE(e.Description().find("in use by another program"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("nothing was saved"), std::string::npos) << e.Description();
  // The low byte of an extended SQLite code is its primary code, so each kind of busy passes: 517
  // & 0xFF is 5, which is SQLITE_BUSY.
  EXPECT_EQ(quick->Errors().Item(0).NativeError & 0xFF, SQLITE_BUSY);
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 1) + Column("Ime", 2), "ab") << "every change waited and goes now";
}

TEST_F(Batch, ACommitThatFailsSavesNothingAndKeepsEverythingPending) {
  // A deferred foreign key is checked at the commit and not at the statement, so every row is
  // accepted first and the transaction fails only at its end.
  db_.Exec(
      "CREATE TABLE odlozeno (id INTEGER PRIMARY KEY, ref INTEGER REFERENCES tbl_Korisnici (UserID) "
      "DEFERRABLE INITIALLY DEFERRED); INSERT INTO odlozeno VALUES (1, 1)");
  auto rs = db_.OpenClient(connection_, "SELECT * FROM odlozeno");
  rs->Fields("ref").SetValue(Value::Integer(99));  // only the commit checks this
  // A valid new row in the same send: it must be undone together with the bad one, and be sent
  // again later.
  rs->AddNew();
  rs->Fields("ref").SetValue(Value::Integer(2));
  const RuntimeError e = SendError(*rs);
  EXPECT_NE(e.Description().find("commit did not happen"), std::string::npos) << e.Description();
  EXPECT_EQ(db_.Scalar("SELECT group_concat(id || ':' || ref) FROM odlozeno"), "1:1");
  rs->MoveFirst();
  // No refusal flag here, only the pending change, since the failure came from the commit and not
  // from the row's own statement.
  EXPECT_EQ(rs->Status(), data::adRecModified);
  rs->Fields("ref").SetValue(Value::Integer(3));
  rs->UpdateBatch();
  // With ref 99 corrected to 3, both rows go through, and the row added before the failure is
  // inserted once, with key 2.
  EXPECT_EQ(db_.Scalar("SELECT group_concat(id || ':' || ref) FROM odlozeno"), "1:3,2:2");
}

TEST_F(Batch, WhatALearnerTypesIsStoredAsTextAndNeverRunAsSQL) {
  // Joined into a statement as it is, this text would close the value and go on with a DELETE. It
  // must come back from the table character for character.
  const char* typed = "x'); DELETE FROM tbl_Korisnici; --";
  Set(1, "Ime", Value::Text(typed));
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("\" OR 1=1 --"));
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 1), typed);
  // Six users and the new one, so nothing was deleted.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), "7");
}

TEST_F(Batch, IdentifiersWithQuotesAndBlanksAreQuoted) {
  // Inside a quoted identifier a doubled quote stands for one, so the table's name itself contains
  // quotes and the first column's does too. Names in generated statements must be quoted the same
  // way, or these would break them.
  db_.Exec(R"(CREATE TABLE "čudna ""tabela""" ("ključ ""k""" INTEGER PRIMARY KEY, "ime; DROP" VARCHAR(20));
              INSERT INTO "čudna ""tabela""" VALUES (1, 'a'))");
  auto rs = db_.OpenClient(connection_, R"(SELECT * FROM "čudna ""tabela""")");
  rs->Fields("ime; DROP").SetValue(Value::Text("b"));
  rs->AddNew();
  rs->Fields("ime; DROP").SetValue(Value::Text("c"));
  rs->UpdateBatch();
  EXPECT_EQ(db_.Scalar(R"(SELECT group_concat("ključ ""k""" || "ime; DROP") FROM "čudna ""tabela""")"), "1b,2c");
  // The new row is still current after the send and shows the key that the database gave it.
  EXPECT_EQ(rs->Fields(0L).GetValue().AsInteger(), 2);
}

TEST_F(Batch, ADetachedRecordsetCannotSendAndKeepsItsChanges) {
  Set(1, "Ime", Value::Text("čeka"));
  rs_->SetActiveConnection(nullptr);
  EXPECT_EQ(ErrorOf([&] { rs_->UpdateBatch(); }), EN::ConnectionNotUsable);
  auto closed = std::make_shared<data::Connection>();
  // A connection that was never opened is turned away when it is attached, before any send, and
  // the waiting change is not touched by the attempt.
  EXPECT_EQ(ErrorOf([&] { rs_->SetActiveConnection(closed); }), EN::ConnectionNotUsable);
  // This is a different connection from the one the rows were read through, and the change is sent
  // over it all the same.
  rs_->SetActiveConnection(db_.Connect());
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 1), "čeka");
}

// A row marked as no longer in the database, with no change of its own, is
// neither sent nor forgotten when a send saves every other row.
TEST_F(Batch, TheMarkOfARowGoneFromTheDatabaseOutlivesASendOfTheOthers) {
  db_.Exec("DELETE FROM tbl_Korisnici WHERE UserID = 3");
  Go(3);
  // Resync is what finds out that the row is gone: it raises RowDeleted and leaves the mark on the
  // row.
  EXPECT_EQ(ErrorOf([&] { rs_->Resync(data::adAffectCurrent, data::adResyncUnderlyingValues); }), EN::RowDeleted);
  // The whole value is kept, so that the comparison after the send notices any flag gained or
  // lost.
  const long marked = rs_->Status();
  EXPECT_NE(marked & data::adRecDBDeleted, 0);
  Set(4, "Ime", Value::Text("moje"));
  Set(5, "Ime", Value::Text("moje"));
  // Returns without an error, which shows that the marked row was not tried as a change.
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 4) + Column("Ime", 5), "mojemoje");
  Go(3);
  EXPECT_EQ(rs_->Status(), marked);
  Go(4);
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
}

// One send of every kind of pending row at once, with rows that change
// several columns (to Null and to long text, each edited twice), rows another
// writer changed or deleted, a new row and a deleted one. The saved rows must
// hold exactly what was sent, and the rows that were not saved must keep the
// learner's values, those read and the other writer's, through the send and
// through the change set's letting go of the saved rows' values around them.
TEST(BatchMixed, SavedAndUnsavedRowsKeepEveryValueThroughOneSend) {
  data::SetCurrentTextForm(data::TextForm::C());
  // Longer than a string holds in itself, and within the columns' widths (50 and 30).
  const std::string longText = "dugačak tekst, van samog stringa " + std::string(12, 'x');
  const std::string otherLong = "još jedan dugi tekst " + std::string(8, 'y');
  // The expected texts use L and O for the two long strings. In "L / Ime2 / tudje" the first is
  // the learner's value, the second the one read and the third the other writer's; after a
  // successful save all three are the same.
  struct Case {
    long userId;
    const char* what;
    const char* otherWriter;  // SQL of another writer after the edits, or ""
    long status;              // after the send
    const char* ime;          // Value / OriginalValue / UnderlyingValue of Ime after the send
    const char* stored;       // Ime, Prezime and Telefon in the database after the send
  };
  const std::string L = longText, O = otherLong;
  const Case cases[] = {
      {1, "saved: Ime long, Prezime Null, Telefon long", "", data::adRecUnmodified, "L / L / L", "L|NULL|O"},
      {2, "changed meanwhile: a conflict", "UPDATE tbl_Korisnici SET Ime = 'tudje' WHERE UserID = 2",
       data::adRecModified | data::adRecConcurrencyViolation, "L / Ime2 / tudje", "tudje|Prezime2|062"},
      {3, "saved", "", data::adRecUnmodified, "L / L / L", "L|NULL|O"},
      {4, "deleted meanwhile", "DELETE FROM tbl_Korisnici WHERE UserID = 4",
       data::adRecModified | data::adRecConcurrencyViolation | data::adRecDBDeleted, "L / Ime4 / Ime4", ""},
      {5, "saved", "", data::adRecUnmodified, "L / L / L", "L|NULL|O"},
      {6, "saved", "", data::adRecUnmodified, "L / L / L", "L|NULL|O"},
  };
  const auto text = [&](const Value& v) -> std::string {
    if (v.IsNull()) return "NULL";
    const std::string t = v.AsText();
    return t == longText ? "L" : t == otherLong ? "O" : t;
  };
  TestDatabase db(8);
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  // Walks the rows instead of counting, because deleted rows shift the positions. It tells whether
  // the row was found and leaves it current, so it must be called before each use of Fields.
  const auto go = [&](long userId) {
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
      if (rs->Fields("UserID").GetValue().AsInteger() == userId) return true;
    return false;
  };
  // The first three values are replaced by the last three, so only the second set may ever reach
  // the database or be shown after the send.
  for (const Case& c : cases) {
    ASSERT_TRUE(go(c.userId));
    rs->Fields("Ime").SetValue(Value::Text("privremeno"));
    rs->Fields("Telefon").SetValue(Value::Null());
    rs->Fields("Prezime").SetValue(Value::Text(otherLong));
    rs->Fields("Ime").SetValue(Value::Text(longText));  // each column edited twice
    rs->Fields("Prezime").SetValue(Value::Null());
    rs->Fields("Telefon").SetValue(Value::Text(otherLong));
  }
  ASSERT_TRUE(go(7));
  rs->Delete();
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("novi"));
  rs->Fields("Ime").SetValue(Value::Text(longText));
  for (const Case& c : cases)
    if (*c.otherWriter) db.Exec(c.otherWriter);

  EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
  // Only rows 2 and 4 fail, and their entries follow the order of the rows.
  ASSERT_EQ(connection->Errors().Count(), 2);
  EXPECT_NE(connection->Errors().Item(0).Description.find("UserID 2 was changed"), std::string::npos)
      << connection->Errors().Item(0).Description;
  EXPECT_NE(connection->Errors().Item(1).Description.find("UserID 4 was deleted"), std::string::npos)
      << connection->Errors().Item(1).Description;
  EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE UserID = 7"), "0");
  EXPECT_EQ(db.Scalar("SELECT Ime = '" + longText + "' FROM tbl_Korisnici WHERE Username = 'novi'"), "1");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.userId) + ": " + c.what);
    // Only Prezime is guarded against Null, since it is the one column saved as Null; a Null in
    // another would turn the whole joined text into Null. For the row that was deleted the
    // expected text is empty.
    std::string stored = db.Scalar("SELECT Ime || '|' || ifnull(Prezime, 'NULL') || '|' || Telefon FROM tbl_Korisnici WHERE UserID = " +
                                   std::to_string(c.userId));
    // Puts L and O in place of the long texts. Each pass removes one occurrence and the letter put
    // in does not contain the text sought, so the inner loop ends.
    for (const auto& [from, to] : {std::pair{longText, std::string("L")}, std::pair{otherLong, std::string("O")}})
      for (std::size_t at; (at = stored.find(from)) != std::string::npos;) stored.replace(at, from.size(), to);
    EXPECT_EQ(stored, c.stored);
    ASSERT_TRUE(go(c.userId) || c.userId == 4);  // a row gone meanwhile is still shown, marked
    if (!go(c.userId)) continue;
    EXPECT_EQ(rs->Status(), c.status);
    const data::Field ime = rs->Fields("Ime");
    EXPECT_EQ(text(ime.GetValue()) + " / " + text(ime.OriginalValue()) + " / " + text(ime.UnderlyingValue()), c.ime);
    // The same for saved and unsaved rows alike: a refused row still shows everything the learner
    // entered, Null included.
    EXPECT_EQ(text(rs->Fields("Prezime").GetValue()) + " " + text(rs->Fields("Telefon").GetValue()), "NULL O");
  }

  // Once the other writer's value is gone again, the conflicting row is saved
  // as the learner left it, checked against the values it had when read.
  db.Exec("UPDATE tbl_Korisnici SET Ime = 'Ime2' WHERE UserID = 2");
  // The deleted row would conflict again in the next send, so its change is dropped and row 2 is
  // left as the only one waiting.
  ASSERT_TRUE(go(4));
  rs->CancelUpdate();
  EXPECT_EQ(ErrorOf([&] { rs->UpdateBatch(); }), 0);
  EXPECT_EQ(db.Scalar("SELECT Ime = '" + longText + "' AND Prezime IS NULL AND Telefon = '" + otherLong +
                      "' FROM tbl_Korisnici WHERE UserID = 2"),
            "1");
}

// The change set finds a row's change by its number and walks the changes in
// row order, whatever order the rows were touched in; rows set back, cancelled
// or refused meanwhile must neither be sent nor lose their place.
TEST(BatchOrder, RowsTouchedInAnyOrderAreSentAndTakenInRowByRow) {
  // Rising, falling and mixed, so that a change is added at the end, at the front and between
  // others.
  const std::vector<std::vector<long>> orders = {
      {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, {5, 1, 8, 3, 7, 2, 6, 4}};
  for (const std::vector<long>& order : orders) {
    SCOPED_TRACE("rows touched in the order " + std::to_string(order.front()) + ", " + std::to_string(order[1]) + " ...");
    data::SetCurrentTextForm(data::TextForm::C());
    TestDatabase db(8);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection);
    // FAIL leaves only this lambda, so after a missing row the test goes on with the cursor past
    // the end.
    const auto go = [&](long userId) {  // rows deleted are gone from the rows shown
      for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        if (rs->Fields("UserID").GetValue().AsInteger() == userId) return;
      FAIL() << "no row with UserID " << userId;
    };
    for (long id : order) {
      go(id);
      // Rows 1, 5, 7 and 8 end with a change to send and row 4 with a deletion. Rows 2, 3 and 6
      // return to what was read, each in a different way, and must have nothing waiting.
      switch (id) {
        case 2: rs->Fields("Ime").SetValue(Value::Text("Ime2")); break;  // the value it had: nothing waits
        case 3:
          rs->Fields("Ime").SetValue(Value::Text("x"));
          rs->Fields("Ime").SetValue(Value::Text("Ime3"));  // set back
          break;
        case 4: rs->Delete(); break;
        case 6:
          rs->Fields("Ime").SetValue(Value::Text("x"));
          rs->CancelUpdate();
          break;
        default: rs->Fields("Ime").SetValue(Value::Text("novo" + std::to_string(id)));
      }
    }
    rs->AddNew();
    rs->Fields("Username").SetValue(Value::Text("novi"));
    db.Exec("UPDATE tbl_Korisnici SET Ime = 'tudje' WHERE UserID = 7");
    EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
    // Row 4 is gone, row 7 keeps the other writer's value, and rows 2, 3 and 6 are as they were.
    // The new row is counted on its own below, as it has no Ime to show here.
    EXPECT_EQ(db.Scalar("SELECT group_concat(UserID || ':' || Ime, ',') FROM tbl_Korisnici WHERE UserID <= 8"),
              "1:novo1,2:Ime2,3:Ime3,5:novo5,6:Ime6,7:tudje,8:novo8");
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE Username = 'novi'"), "1");
    // Leaves out row 4, which go could no longer find, and row 7, which is still waiting.
    for (long id : {1L, 2L, 3L, 5L, 6L, 8L}) {
      go(id);
      EXPECT_EQ(rs->Status(), data::adRecUnmodified) << "UserID " << id;
    }
    go(7);
    EXPECT_EQ(rs->Status(), data::adRecModified | data::adRecConcurrencyViolation);
    EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "novo7");

    // What was saved is what the rows now hold as read: changed again, they send and check against it.
    go(1);
    // This edit is checked against novo1, saved by the first send. If the row still held Ime1 as
    // the value read, the send would take its own earlier change for another writer's.
    rs->Fields("Ime").SetValue(Value::Text("opet1"));
    EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable) << "UserID 7 still conflicts";
    EXPECT_EQ(db.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "opet1");
    go(7);
    rs->CancelUpdate();
    rs->UpdateBatch();  // nothing waits any more
    EXPECT_EQ(rs->Status(), data::adRecUnmodified);
    EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "Ime7") << "the value read, not the other writer's";
  }
}

}  // namespace
