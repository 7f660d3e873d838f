// Each field's value, value as read and value in the database; a row's
// status; the filters; and Resync, which reads rows again by their keys.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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

// Spells Null as a word, so it cannot be mistaken for an empty text, and converts in the C form
// whatever form is current.
std::string Text(const Value& v) { return v.IsNull() ? "Null" : data::ToText(v, data::TextForm::C()); }

// GoogleTest builds a new fixture for each test, so each begins with its own six rows, UserID 1 to
// 6, whose Ime is Ime1 to Ime6.
class Resync : public ::testing::Test {
 public:  // the steps of a scenario are given the fixture
  // Calls of ToText that name no form use the current one; setting it here keeps them independent
  // of the machine's settings.
  void SetUp() override { data::SetCurrentTextForm(data::TextForm::C()); }
  // Counts from the first row, so Go(4) moves three rows on. That is right only while the rows
  // shown run from UserID 1 without a gap up to the one wanted; the assertion catches other cases,
  // though it leaves just this function, not the test. Moving also turns an edit on the row left
  // behind into a pending change.
  void Go(long userId) {
    rs_->Move(userId - 1, data::adBookmarkFirst);
    ASSERT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), userId);
  }
  // Asks the database and not the recordset, so it shows what was really stored. A row that no
  // longer exists gives an empty string.
  std::string Column(const char* column, long userId) {
    return db_.Scalar(std::string("SELECT ") + column + " FROM tbl_Korisnici WHERE UserID = " + std::to_string(userId));
  }
  // Value / OriginalValue / UnderlyingValue of one field of the current row.
  std::string Three(const char* column) {
    const data::Field f = rs_->Fields(column);
    return Text(f.GetValue()) + " / " + Text(f.OriginalValue()) + " / " + Text(f.UnderlyingValue());
  }
  std::string UserAtIme() { return rs_->Fields("Ime").GetValue().AsText(); }
  // The order of these three members matters: each is built from the one before it, and they are
  // destroyed in reverse, the recordset first.
  TestDatabase db_{6};
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
  std::unique_ptr<Recordset> rs_ = db_.OpenClient(connection_);
};

// One row through a learner's edit, another writer's change and each way of
// settling it, with the three values and the status after every step.
TEST_F(Resync, ValueOriginalAndUnderlyingThroughEditSendConflictAndResync) {
  struct Step {
    const char* what;
    // A std::function, since some steps capture the helper lambdas below and could not be plain
    // function pointers.
    std::function<void(Resync&)> act;
    const char* three;  // Ime's value / original / underlying
    long status;
    const char* stored;  // Ime in the database afterwards
  };
  using F = Resync;
  const auto edit = [](F& t) { t.rs_->Fields("Ime").SetValue(Value::Text("moje")); };
  const auto otherWriter = [](F& t) { t.db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 2"); };
  // Goes back to row 2 after the send, because the checks that follow read the current row.
  const auto failedSend = [](F& t) {
    EXPECT_EQ(SendError(*t.rs_).Number(), EN::RowNotLocatable);
    t.Go(2);
  };
  const auto send = [](F& t) {
    t.rs_->UpdateBatch();
    t.Go(2);
  };
  const long modified = data::adRecModified, conflict = data::adRecModified | data::adRecConcurrencyViolation;
  // In "keep mine" the failed send brings njihovo into the underlying value and marks the
  // conflict. Resync of the underlying values clears the mark but keeps moje, so the second send
  // goes through and all three values become moje. "Take theirs" overwrites all three instead and
  // leaves nothing to send. In the last scenario the recordset does not notice the other writer
  // until it is told to resync.
  const struct Scenario {
    const char* name;
    std::vector<Step> steps;
  } scenarios[] = {
      {"keep mine",
       {{"read", [](F&) {}, "Ime2 / Ime2 / Ime2", data::adRecUnmodified, "Ime2"},
        {"edit", edit, "moje / Ime2 / Ime2", modified, "Ime2"},
        {"other writer, send", [&](F& t) { otherWriter(t), failedSend(t); }, "moje / Ime2 / njihovo", conflict,
         "njihovo"},
        {"resync underlying",
         [](F& t) { t.rs_->Resync(data::adAffectCurrent, data::adResyncUnderlyingValues); },
         "moje / Ime2 / njihovo", modified, "njihovo"},
        {"send again", send, "moje / moje / moje", data::adRecUnmodified, "moje"}}},
      {"take theirs",
       {{"edit", edit, "moje / Ime2 / Ime2", modified, "Ime2"},
        {"other writer, send", [&](F& t) { otherWriter(t), failedSend(t); }, "moje / Ime2 / njihovo", conflict,
         "njihovo"},
        {"resync all values", [](F& t) { t.rs_->Resync(data::adAffectCurrent, data::adResyncAllValues); },
         "njihovo / njihovo / njihovo", data::adRecUnmodified, "njihovo"},
        {"send: nothing to send", send, "njihovo / njihovo / njihovo", data::adRecUnmodified, "njihovo"}}},
      {"resync of a row no one changed here",
       {{"other writer", otherWriter, "Ime2 / Ime2 / Ime2", data::adRecUnmodified, "njihovo"},
        {"resync underlying",
         [](F& t) { t.rs_->Resync(data::adAffectCurrent, data::adResyncUnderlyingValues); },
         "Ime2 / Ime2 / njihovo", data::adRecUnmodified, "njihovo"},
        {"resync all values", [](F& t) { t.rs_->Resync(data::adAffectAll, data::adResyncAllValues); },
         "njihovo / njihovo / njihovo", data::adRecUnmodified, "njihovo"}}},
  };
  for (const Scenario& scenario : scenarios) {
    SCOPED_TRACE(scenario.name);
    // Puts back what the previous scenario stored; the recordset opened next then reads Ime2 and
    // carries no pending change or mark over.
    db_.Exec("UPDATE tbl_Korisnici SET Ime = 'Ime2' WHERE UserID = 2");
    rs_ = db_.OpenClient(connection_);
    for (const Step& step : scenario.steps) {
      SCOPED_TRACE(step.what);
      // Each step starts by moving to row 2 again, so a pending edit has to survive the move as
      // well.
      Go(2);
      step.act(*this);
      EXPECT_EQ(Three("Ime"), step.three);
      EXPECT_EQ(rs_->Status(), step.status);
      EXPECT_EQ(Column("Ime", 2), step.stored);
    }
    // The sends were about Ime, so a send that wrote other columns back could show up here.
    EXPECT_EQ(Column("Telefon", 2), "062") << "no other column was touched";
  }
}

TEST_F(Resync, StatusOfEachStateOfARow) {
  // The text refers to user 6, so the database refuses to delete that user.
  db_.Exec("INSERT INTO tbl_Tekstovi (UserID, Naslov) VALUES (6, 'tekst')");  // row 6 cannot be deleted
  // The edits come before the other writer's statements, so the recordset holds the old values
  // when it sends. Each following Go leaves the row and makes its change pending.
  Go(2), rs_->Fields("Ime").SetValue(Value::Text("moje"));  // changed meanwhile: conflict
  Go(3), rs_->Fields("Ime").SetValue(Value::Text("moje"));  // deleted meanwhile
  Go(4), rs_->Fields("Ime").SetValue(Value::Text("moje"));  // saved
  Go(6), rs_->Delete();                                    // refused
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 2; DELETE FROM tbl_Korisnici WHERE UserID = 3");
  Go(5);
  rs_->Fields("Ime").SetValue(Value::Text("nije poslato"));
  EXPECT_EQ(rs_->Status(), data::adRecModified);
  // Takes row 5 out of the batch, which is why it is expected unmodified below.
  rs_->CancelUpdate();
  // One send with four outcomes: row 2 was changed and row 3 deleted by the other writer, row 4 is
  // saved in spite of them, and the delete of row 6 is refused.
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
  rs_->AddNew();
  EXPECT_EQ(rs_->Status(), data::adRecNew);
  // A row not yet in the database has neither a value as read nor one stored there, so both are
  // Null.
  EXPECT_EQ(Text(rs_->Fields("Ime").OriginalValue()) + Text(rs_->Fields("Ime").UnderlyingValue()), "NullNull");
  // Without this the new row would be counted among the five rows expected further down.
  rs_->CancelUpdate();
  const struct {
    long userId;
    long status;
  } cases[] = {
      {1, data::adRecUnmodified},
      {2, data::adRecModified | data::adRecConcurrencyViolation},
      {3, data::adRecModified | data::adRecConcurrencyViolation | data::adRecDBDeleted},
      {4, data::adRecUnmodified},
      {5, data::adRecUnmodified},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.userId);
    Go(k.userId);
    EXPECT_EQ(rs_->Status(), k.status);
  }
  rs_->SetFilter(data::adFilterConflictingRecords);  // the refused delete among them
  // Rows 2, 3 and 6. The deleted row is hidden without a filter, but this one brings it back into
  // view.
  ASSERT_EQ(rs_->RecordCount(), 3);
  rs_->MoveLast();
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 6);
  EXPECT_EQ(rs_->Status(), data::adRecDeleted | data::adRecIntegrityViolation);
  rs_->SetFilter(data::adFilterNone);
  // Rows 1 to 5; the refused delete is still in force here, so row 6 is hidden again.
  EXPECT_EQ(rs_->RecordCount(), 5);
  Go(1);
  rs_->Delete();
  // Deleted but not sent: there is no violation flag yet, and the recordset still stands on the
  // row, so its status can be read.
  EXPECT_EQ(rs_->Status(), data::adRecDeleted);
}

// Chapter 3.6 writes every box back as text before each move: a box that
// still says what the row holds must not take the row out of the conflicts.
TEST_F(Resync, TextThatConvertsToTheValueHeldKeepsTheMarkOfTheLastSend) {
  Go(2), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 2");
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
  Go(2);
  // Compared after the writes below, which must not count as a change of the rows.
  const std::uint64_t version = rs_->RowsVersion();
  // A date, a text and an integer, each written back as text. They have to be converted to the
  // column's type before they are compared, or the date and the number would look like new values.
  for (const char* column : {"DatumRodjenja", "Ime", "UserID"})
    rs_->Fields(column).SetValue(Value::Text(data::ToText(rs_->Fields(column).GetValue())));
  EXPECT_EQ(rs_->Status(), data::adRecModified | data::adRecConcurrencyViolation);
  EXPECT_EQ(rs_->RowsVersion(), version);
  rs_->Fields("Ime").SetValue(Value::Text("opet moje"));
  EXPECT_EQ(rs_->Status(), data::adRecModified) << "a change made after the send is a new one";
}

TEST_F(Resync, FiltersShowThePendingOrTheConflictingRowsOnly) {
  Go(2), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  Go(4), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  Go(5), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  // The new row has no UserID until it is sent, so it appears as Null in the lists below.
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  const struct {
    data::FilterGroupEnum filter;
    std::vector<std::string> userIds;  // as CellValue gives them, the new row's as Null
  } before[] = {
      {data::adFilterPendingRecords, {"2", "4", "5", "Null"}},
      {data::adFilterConflictingRecords, {}},
      {data::adFilterNone, {"1", "2", "3", "4", "5", "6", "Null"}},
  };
  // Reads the cells by row number, without moving: the position is still expected to be 1 after
  // this has run.
  auto shown = [&] {
    std::vector<std::string> ids;
    for (long r = 0; r < rs_->RecordCount(); ++r) ids.push_back(Text(rs_->CellValue(r, 0)));
    return ids;
  };
  for (const auto& k : before) {
    SCOPED_TRACE(k.filter);
    rs_->SetFilter(k.filter);
    EXPECT_EQ(rs_->Filter(), k.filter);
    EXPECT_EQ(shown(), k.userIds);
    EXPECT_EQ(rs_->RecordCount(), static_cast<long>(k.userIds.size()));
    // With no row to show, both ends are true at once and there is no first or last row to test.
    if (k.userIds.empty()) {
      EXPECT_TRUE(rs_->Bof() && rs_->Eof());
      continue;
    }
    EXPECT_EQ(rs_->AbsolutePosition(), 1) << "the first row shown becomes current";
    rs_->MoveLast();
    EXPECT_EQ(rs_->AbsolutePosition(), rs_->RecordCount());
    rs_->MoveNext();
    EXPECT_TRUE(rs_->Eof());
  }
  // Of the four pending rows only 4 and 5 meet another writer's change. Row 2 and the new row are
  // stored by the same send, so they drop out of both filters.
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID IN (4, 5)");
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
  rs_->SetFilter(data::adFilterConflictingRecords);
  EXPECT_EQ(shown(), (std::vector<std::string>{"4", "5"}));
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 4);
  EXPECT_EQ(Three("Ime"), "moje / Ime4 / njihovo");
  // The documented way of settling them: read the group's values in the
  // database, keep the learner's, send again.
  rs_->Resync(data::adAffectGroup, data::adResyncUnderlyingValues);
  EXPECT_EQ(rs_->RecordCount(), 2) << "the rows shown stay until the filter is set again";
  // Setting the same filter again picks the rows anew. Resync has cleared the conflict marks, so
  // none is left, while the changes themselves are still pending.
  rs_->SetFilter(data::adFilterConflictingRecords);
  EXPECT_EQ(rs_->RecordCount(), 0);
  rs_->SetFilter(data::adFilterPendingRecords);
  EXPECT_EQ(shown(), (std::vector<std::string>{"4", "5"}));
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 4) + Column("Ime", 5), "mojemoje");
  rs_->SetFilter(data::adFilterNone);
  // Six rows read plus the one added, which the first send stored.
  EXPECT_EQ(rs_->RecordCount(), 7);
  EXPECT_EQ(ErrorOf([&] { rs_->Resync(data::adAffectGroup, data::adResyncAllValues); }), EN::WrongArguments)
      << "a group needs a filter";
}

TEST_F(Resync, ADeletedRowAndAnAddedOneWhileAFilterIsSetAreKeptRight) {
  Go(2), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  Go(3), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  rs_->SetFilter(data::adFilterPendingRecords);
  // Setting the filter made UserID 2, the first row shown, the current one, so this is the row
  // deleted.
  rs_->Delete();  // UserID 2
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  // UserID 3 and the new row: the deleted one leaves the rows shown, and the added one joins them
  // although the filter was set before it existed.
  EXPECT_EQ(rs_->RecordCount(), 2);
  rs_->SetFilter(data::adFilterNone);
  // Six read, one deleted, one added.
  EXPECT_EQ(rs_->RecordCount(), 6);
  rs_->UpdateBatch();
  // Row 2 is gone, row 3 has the edit, and the new row received UserID 7. It has no Ime, hence the
  // dash.
  EXPECT_EQ(db_.Scalar("SELECT group_concat(UserID || ifnull(Ime, '-')) FROM tbl_Korisnici"), "1Ime1,3moje,4Ime4,5Ime5,6Ime6,7-");
}

TEST_F(Resync, ADetachedRecordsetNeedsAConnectionToResync) {
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 1");
  rs_->SetActiveConnection(nullptr);
  // Nothing is pending here, yet a send without a connection is still an error; Resync has to
  // raise the same number.
  const std::int32_t sendWithout = ErrorOf([&] { rs_->UpdateBatch(); });
  EXPECT_EQ(sendWithout, EN::ConnectionNotUsable);
  EXPECT_EQ(ErrorOf([&] { rs_->Resync(data::adAffectCurrent, data::adResyncAllValues); }), sendWithout);
  EXPECT_EQ(UserAtIme(), "Ime1");
  // A new connection, not the one the recordset was opened on: Resync reads through whichever is
  // set.
  rs_->SetActiveConnection(db_.Connect());
  rs_->Resync(data::adAffectCurrent, data::adResyncAllValues);
  EXPECT_EQ(UserAtIme(), "njihovo");
}

TEST_F(Resync, ARowAnotherWriterDeletedIsReportedAndLeavesOnTakingTheirs) {
  Go(3), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  Go(4), rs_->Fields("Ime").SetValue(Value::Text("moje"));
  db_.Exec("DELETE FROM tbl_Korisnici WHERE UserID = 3");
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
  // The failure on row 3 did not hold back the row after it.
  EXPECT_EQ(Column("Ime", 4), "moje");
  Go(3);
  EXPECT_EQ(Three("Ime"), "moje / Ime3 / Ime3") << "nothing to read of it in the database";

  // Keeping the change: the row is still gone, and Resync says so.
  RuntimeError kept(0, "");
  // Caught by hand instead of through ErrorOf, because the description is examined too and not
  // just the number.
  try {
    rs_->Resync(data::adAffectCurrent, data::adResyncUnderlyingValues);
    ADD_FAILURE() << "Resync reported nothing";
  } catch (const RuntimeError& e) {
    kept = e;
  }
  EXPECT_EQ(kept.Number(), EN::RowDeleted);
  EXPECT_NE(kept.Description().find("UserID 3"), std::string::npos) << kept.Description();
  ASSERT_EQ(connection_->Errors().Count(), 1);
  EXPECT_EQ(rs_->RecordCount(), 6);
  EXPECT_EQ(rs_->Status(), data::adRecModified | data::adRecConcurrencyViolation | data::adRecDBDeleted);

  // Taking theirs: the row leaves the recordset, as a deleted one does.
  EXPECT_EQ(ErrorOf([&] { rs_->Resync(data::adAffectCurrent, data::adResyncAllValues); }), EN::RowDeleted);
  EXPECT_EQ(rs_->RecordCount(), 5);
  // The recordset still stands on the place of the row that left: its status can be read, its
  // values cannot.
  EXPECT_EQ(rs_->Status(), data::adRecDeleted | data::adRecDBDeleted);
  EXPECT_EQ(ErrorOf([&] { rs_->Fields("Ime").GetValue(); }), EN::NoCurrentRecord);
  // Moves to the row after the gap, UserID 4, without skipping one.
  rs_->MoveNext();
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 4);
  rs_->UpdateBatch();  // nothing waits for the row that left
  EXPECT_EQ(connection_->Errors().Count(), 1) << "from the Resync, not replaced by a failure";
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), "5");
}

TEST_F(Resync, ADeleteDroppedByTakingTheirsBringsTheRowBackInItsPlace) {
  Go(3);
  rs_->Delete();
  // With UserID 3 hidden the order is 1, 2, 4, so the position is 3.
  rs_->MoveNext();  // UserID 4, now third
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 3");
  EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
  EXPECT_EQ(rs_->AbsolutePosition(), 3);
  // Affecting all rows reaches the deleted row as well, though it is not among those shown. Its
  // delete is dropped and the row returns with the other writer's values.
  rs_->Resync(data::adAffectAll, data::adResyncAllValues);
  EXPECT_EQ(rs_->RecordCount(), 6);
  EXPECT_EQ(rs_->AbsolutePosition(), 4) << "still on UserID 4, now that 3 is back before it";
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 4);
  rs_->MovePrevious();
  EXPECT_EQ(Three("Ime"), "njihovo / njihovo / njihovo");
  // If the delete were still waiting, this would remove the row, and the next check would find
  // nothing.
  rs_->UpdateBatch();
  EXPECT_EQ(Column("Ime", 3), "njihovo");
}

TEST_F(Resync, ADeleteThatMetAnotherWritersChangeIsShownByTheFiltersAndSettled) {
  const struct {
    const char* name;
    data::ResyncEnum resync;
    long rowsAfterSend;  // in the database
    long rowsShown;      // by the recordset, without a filter
  } cases[] = {
      {"keep the delete", data::adResyncUnderlyingValues, 5, 5},
      {"take theirs", data::adResyncAllValues, 6, 6},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    // The first case really deletes row 3, so the table is filled again, with fixed UserIDs,
    // before each case.
    db_.Exec("DELETE FROM tbl_Korisnici; INSERT INTO tbl_Korisnici (UserID, Username, Ime) VALUES "
             "(1, 'u1', 'Ime1'), (2, 'u2', 'Ime2'), (3, 'u3', 'Ime3'), (4, 'u4', 'Ime4'), (5, 'u5', 'Ime5'), "
             "(6, 'u6', 'Ime6')");
    rs_ = db_.OpenClient(connection_);
    Go(3);
    rs_->Delete();
    db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo' WHERE UserID = 3");
    EXPECT_EQ(SendError(*rs_).Number(), EN::RowNotLocatable);
    // Both filters must show the row, since the delete is still pending and has also met a
    // conflict.
    for (data::FilterGroupEnum filter : {data::adFilterPendingRecords, data::adFilterConflictingRecords}) {
      rs_->SetFilter(filter);
      ASSERT_EQ(rs_->RecordCount(), 1) << filter;
      EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 3);
      EXPECT_EQ(rs_->Status(), data::adRecDeleted | data::adRecConcurrencyViolation);
      // Under these filters a deleted row's values can be read, so the learner can see what the
      // other writer stored; writing to it is still refused.
      EXPECT_EQ(Three("Ime"), "Ime3 / Ime3 / njihovo");
    }
    EXPECT_EQ(ErrorOf([&] { rs_->Fields("Ime").SetValue(Value::Text("x")); }), EN::NoCurrentRecord);
    // The filter set last is still in force and makes up the group, so this must run before it is
    // taken off.
    rs_->Resync(data::adAffectGroup, k.resync);
    rs_->SetFilter(data::adFilterNone);
    // With the underlying values read, the delete is still pending and now succeeds, leaving five
    // rows. With all values read, the delete was dropped and there is nothing to send.
    rs_->UpdateBatch();
    EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), std::to_string(k.rowsAfterSend));
    EXPECT_EQ(rs_->RecordCount(), k.rowsShown);
    EXPECT_EQ(Column("Ime", 3), k.resync == data::adResyncAllValues ? "njihovo" : "");
  }
}

// A value the database holds as it was read is never taken for another
// writer's change: Null, a real that is no short decimal, dates with and
// without times.
TEST_F(Resync, NullsRealsAndDatesAreNeverFalseConflicts) {
  // In binary floating point 0.1 + 0.2 is 0.30000000000000004, not 0.3, so a comparison by way of
  // a shortened text would see a change that never happened.
  db_.Exec(R"(CREATE TABLE m (id INTEGER PRIMARY KEY, note VARCHAR(10), x REAL, d DATE, t DATETIME);
              INSERT INTO m VALUES (1, NULL, 0.1 + 0.2, '2001-02-28', '2001-02-28 13:14:15'))");
  const struct {
    const char* column;
    Value mine;
    const char* stored;
  } cases[] = {
      {"note", Value::Text("n"), "n"},
      {"x", Value::Double(1.5), "1.5"},
      {"d", Value::Date({2002, 3, 1}), "2002-03-01"},
      {"t", Value::Date({2002, 3, 1, 1, 2, 3}), "2002-03-01 01:02:03"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.column);
    auto m = db_.OpenClient(connection_, "SELECT * FROM m");
    // The row is written, but with equal values, so Resync must find nothing new.
    db_.Exec("UPDATE m SET note = note, x = x, d = d, t = t");  // another writer stores the same values
    m->Resync(data::adAffectAll, data::adResyncUnderlyingValues);
    for (const char* c : {"note", "x", "d", "t"})
      EXPECT_EQ(m->Fields(c).UnderlyingValue(), m->Fields(c).OriginalValue()) << c;
    m->SetFilter(data::adFilterConflictingRecords);
    EXPECT_EQ(m->RecordCount(), 0);
    m->SetFilter(data::adFilterNone);
    const std::string before = db_.Scalar(std::string("SELECT ") + k.column + " FROM m");
    m->Fields(k.column).SetValue(k.mine);
    // Throws if the value as read no longer matches the stored one, which is how a false conflict
    // would show itself.
    m->UpdateBatch();
    EXPECT_EQ(db_.Scalar(std::string("SELECT ") + k.column + " FROM m"), k.stored);
    EXPECT_EQ(m->Status(), data::adRecUnmodified);
    // Puts the old value back for the next case. Null must not be quoted, and the real is computed
    // again because its text may have lost digits; the dates go back as quoted text.
    db_.Exec(std::string("UPDATE m SET ") + k.column + " = " +
             (before == "NULL" ? std::string("NULL") : k.column == std::string("x") ? "0.1 + 0.2" : "'" + before + "'"));
  }
}

TEST_F(Resync, ReadsOnlyTheRowsItIsAskedFor) {
  // Changes all six rows, so any row read beyond the current one would show njihovo.
  db_.Exec("UPDATE tbl_Korisnici SET Ime = 'njihovo'");
  Go(3);
  rs_->Resync(data::adAffectCurrent, data::adResyncAllValues);
  std::string imena;
  // Column 3 is Ime. CellValue leaves the current row where it is, as the position check
  // afterwards confirms.
  for (long r = 0; r < rs_->RecordCount(); ++r) imena += Text(rs_->CellValue(r, 3)) + " ";
  EXPECT_EQ(imena, "Ime1 Ime2 njihovo Ime4 Ime5 Ime6 ");
  EXPECT_EQ(rs_->AbsolutePosition(), 3);
}

TEST_F(Resync, AForwardOnlyRecordsetHasNoFilterAndNoResync) {
  // Opened without further arguments, which gives a forward-only recordset.
  Recordset stream;
  stream.Open("SELECT * FROM tbl_Korisnici", connection_);
  EXPECT_EQ(ErrorOf([&] { stream.SetFilter(data::adFilterPendingRecords); }), EN::NotSupported);
  EXPECT_EQ(ErrorOf([&] { stream.Resync(); }), EN::NotSupported);
  // OriginalValue still works here and equals the value, as nothing has been edited.
  EXPECT_EQ(stream.Fields("Ime").OriginalValue(), stream.Fields("Ime").GetValue());
}

}  // namespace
