/*
 * Follows a value from SetValue on a client recordset into the SQLite file. SetValue converts it
 * to the column's declared type or throws, Status tells whether the row then holds a change to
 * send, and UpdateBatch sends it. What arrived is read back by a separate query, not through the
 * recordset. Each test starts with a fresh one-row table and the C text form, which is state
 * outside the fixture that ToText and the conversions share.
 */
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

// One column for each declared type, and Bilo with none, so it keeps whatever kind of value it is
// given. Tests rely on the starting row: Broj is 7, and 2 January is a date that reads as another
// valid day if day and month are swapped.
constexpr const char* kTypedTable = R"sql(
CREATE TABLE tbl_Tipovi (
  ID INTEGER PRIMARY KEY, Broj INTEGER, Iznos REAL, Aktivan BOOLEAN, Datum DATE, Vreme DATETIME,
  Kratko VARCHAR(8), Dugo TEXT, Bilo);
INSERT INTO tbl_Tipovi VALUES (1, 7, 1.25, 1, '2000-01-02', '2000-01-02 03:04:05', 'kratko', 'dugo', 'bilo');
)sql";

class FieldWrite : public ::testing::Test {
 protected:
  // The table has to exist before the recordset selects from it.
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    db_.Exec(kTypedTable);
    connection_ = db_.Connect();
    rs_ = db_.OpenClient(connection_, "SELECT * FROM tbl_Tipovi");
  }
  // The text form outlives the fixture, and the round-trip test leaves another one set, so it is
  // put back here even when a test fails.
  void TearDown() override { data::SetCurrentTextForm(data::TextForm::C()); }
  // Joins the storage class and the SQL literal, so integer:3 and real:3.0 differ and NULL comes
  // back as the readable null:NULL. quote doubles an apostrophe, hence 'O''Brien'. The column name
  // is pasted into the SQL as it stands.
  std::string Stored(const std::string& column) {
    return db_.Scalar("SELECT typeof(" + column + ") || ':' || quote(" + column + ") FROM tbl_Tipovi WHERE ID = 1");
  }
  // Members are destroyed in reverse order: the recordset goes first, then the connection, and the
  // database last.
  TestDatabase db_{0};
  std::shared_ptr<data::Connection> connection_;
  std::unique_ptr<Recordset> rs_;
};

struct Stores {
  const char* column;
  Value written;
  const char* stored;  // typeof:quote as the file then holds it
};

// The cases write one after another to the same row, each over what the last one left. Kratko's
// limit counts characters, not bytes: "Đorđević" is 8 characters in 11 bytes and fits VARCHAR(8).
// A DATE column keeps a time it is given, and a DATETIME column given only a day stores midnight.
TEST_F(FieldWrite, ConvertsToTheDeclaredTypeAndStoresIt) {
  const Stores cases[] = {
      {"Broj", Value::Text("42"), "integer:42"},
      {"Broj", Value::Text(" -3 "), "integer:-3"},
      {"Broj", Value::Double(3.0), "integer:3"},
      {"Broj", Value::Boolean(true), "integer:1"},
      {"Broj", Value::Null(), "null:NULL"},
      {"Iznos", Value::Text("2.5"), "real:2.5"},
      {"Iznos", Value::Text("1e-3"), "real:0.001"},
      {"Iznos", Value::Integer(2), "real:2.0"},
      {"Aktivan", Value::Text("False"), "integer:0"},
      {"Aktivan", Value::Text("true"), "integer:1"},
      {"Datum", Value::Text("2001-02-03"), "text:'2001-02-03'"},
      {"Datum", Value::Date({2001, 2, 3, 4, 5, 6}), "text:'2001-02-03 04:05:06'"},
      {"Vreme", Value::Text("2001-02-03"), "text:'2001-02-03 00:00:00'"},
      {"Vreme", Value::Text("2001-02-03 23:59"), "text:'2001-02-03 23:59:00'"},
      {"Kratko", Value::Text("Đorđević"), "text:'Đorđević'"},
      {"Kratko", Value::Text(""), "text:''"},
      {"Kratko", Value::Integer(12345678), "text:'12345678'"},
      {"Kratko", Value::Text("O'Brien"), "text:'O''Brien'"},
      {"Dugo", Value::Text(std::string(10000, 'x')), "text:"},
      {"Bilo", Value::Integer(5), "integer:5"},
      {"Bilo", Value::Text("slobodno"), "text:'slobodno'"},
  };
  for (const Stores& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " <- " + data::ToText(k.written));
    rs_->Fields(k.column).SetValue(k.written);
    // Stored reads the file, so the change must be sent before it is compared.
    rs_->UpdateBatch(data::adAffectAll);
    // Only the beginning is compared, so the 10,000-character case can expect just "text:".
    EXPECT_EQ(Stored(k.column).substr(0, std::string(k.stored).size()), k.stored);
    // Once sent, the new value counts as the one read, and nothing is left waiting.
    EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  }
}

// The reason is a fragment looked for in the error's description, not the whole message.
struct Refused {
  const char* column;
  Value written;
  const char* reason;
};

// Many cases sit just past a limit: 9 characters for VARCHAR(8), or 9007199254740993, which is
// 2^53 + 1 and has no exact double. The text with a NUL inside is built with its length, 3, as it
// would otherwise end at the NUL.
TEST_F(FieldWrite, RefusesWhatTheColumnCannotHoldAndKeepsTheOldValue) {
  const Refused cases[] = {
      {"Broj", Value::Text("abc"), "whole number"},
      {"Broj", Value::Text(""), "empty"},
      {"Broj", Value::Text("4.5"), "whole number"},
      {"Broj", Value::Double(3.5), "whole number"},
      {"Broj", Value::Date({2001, 1, 1, 0, 0, 0}), "a date is not a whole number"},
      {"Iznos", Value::Text("dva"), "not a number"},
      {"Iznos", Value::Integer(9007199254740993LL), "digits"},
      {"Aktivan", Value::Text("možda"), "neither"},
      {"Aktivan", Value::Integer(2), "yes/no"},
      {"Datum", Value::Text("2001-02-30"), "no such day"},
      {"Datum", Value::Text("01-02-03"), "four digits"},
      {"Datum", Value::Text(""), "empty"},
      {"Datum", Value::Text("sutra"), "not a date"},
      {"Datum", Value::Integer(20010203), "not a date"},
      {"Datum", Value::Date({2001, 2, 30, 0, 0, 0}), "no such day"},
      {"Kratko", Value::Text("Đorđevići"), "at most 8"},
      {"Kratko", Value::Integer(123456789), "at most 8"},
      {"Kratko", Value::Text("bad\xC3"), "UTF-8"},
      {"Kratko", Value::Text("\xC0\xAF"), "UTF-8"},
      {"Kratko", Value::Text("\xED\xA0\x80"), "UTF-8"},
      {"Kratko", Value::Text(std::string("a\0b", 3)), "NUL"},
      {"Dugo", Value::Text("bad\xFF"), "UTF-8"},
  };
  for (const Refused& k : cases) {
    SCOPED_TRACE(std::string(k.column) + " <- " + data::ToText(k.written));
    const Value before = rs_->Fields(k.column).GetValue();
    try {
      rs_->Fields(k.column).SetValue(k.written);
      // Reached only if SetValue did not throw.
      ADD_FAILURE() << "accepted";
    } catch (const data::RuntimeError& e) {
      // Every refusal has the same number, so the description must name the column and the reason.
      EXPECT_EQ(e.Number(), EN::MultipleStepErrors);
      EXPECT_NE(e.Description().find(k.column), std::string::npos) << e.Description();
      EXPECT_NE(e.Description().find(k.reason), std::string::npos) << e.Description();
    }
    // A refused write changes neither the value nor the status, which also lets the next case
    // start from an unmodified row.
    EXPECT_EQ(rs_->Fields(k.column).GetValue(), before);
    EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  }
}

TEST_F(FieldWrite, EveryValueShownAndWrittenBackUnchangedIsTheSameValue) {
  data::TextForm serbian;
  serbian.dateOrder = data::TextForm::DateOrder::DayMonthYear;
  serbian.dateSeparator = '.';
  serbian.decimalSeparator = ',';
  // The sum is 0.30000000000000004 as a double. Text with fewer digits would read back as another
  // number and mark the row modified.
  db_.Exec("UPDATE tbl_Tipovi SET Iznos = 0.1 + 0.2");
  // The update went past the recordset, which still holds the old value until it is queried again.
  rs_->Requery();
  for (const data::TextForm& form : {data::TextForm::C(), serbian}) {
    // Showing and parsing must use the same form: 1.25 is written 1,25 in the Serbian one, and the
    // day comes before the month.
    data::SetCurrentTextForm(form);
    for (long i = 0; i < rs_->Fields().Count(); ++i) {
      const std::string shown = data::ToText(rs_->Fields(i).GetValue());
      SCOPED_TRACE(rs_->Fields(i).Name() + " = " + shown);
      rs_->Fields(i).SetValue(Value::Text(shown));
      EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
    }
  }
}

// A change is judged by comparing with the value read, not by the fact of writing: 7 becomes 8,
// then the text "7" converts to the integer 7 and the row is unmodified again.
TEST_F(FieldWrite, AValueSetBackToWhatWasReadLeavesNothingToSend) {
  rs_->Fields("Broj").SetValue(Value::Integer(8));
  EXPECT_EQ(rs_->Status(), data::adRecModified);
  rs_->Fields("Broj").SetValue(Value::Text("7"));
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
}

// Without zero padding, 2000-1-2 is kept as text exactly as stored. A send that looked for the old
// value as 2000-01-02 would not find this row.
TEST_F(FieldWrite, TextThatIsNotInTheCanonicalDateFormStaysTextAndMatchesOnSend) {
  db_.Exec("UPDATE tbl_Tipovi SET Datum = '2000-1-2'");
  rs_->Requery();
  EXPECT_EQ(rs_->Fields("Datum").GetValue(), Value::Text("2000-1-2"));
  rs_->Fields("Datum").SetValue(Value::Text("2000-01-03"));
  rs_->UpdateBatch();
  EXPECT_EQ(Stored("Datum"), "text:'2000-01-03'");
}

TEST_F(FieldWrite, NeedsACurrentRowAndAChangeableRecordset) {
  // Steps off the only row to EOF, so there is no row to write to.
  rs_->MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs_->Fields("Broj").SetValue(Value::Integer(1)); }), EN::NoCurrentRecord);
  auto readOnly = std::make_unique<Recordset>();
  readOnly->SetCursorLocation(data::adUseClient);
  readOnly->Open("SELECT * FROM tbl_Tipovi", connection_, data::adOpenStatic, data::adLockReadOnly);
  // This recordset stands on its first row, so the refusal comes from the read-only lock and not
  // from a missing row.
  EXPECT_EQ(ErrorOf([&] { readOnly->Fields("Broj").SetValue(Value::Integer(1)); }), EN::NotSupported);
  EXPECT_EQ(ErrorOf([&] { readOnly->AddNew(); }), EN::NotSupported);
  EXPECT_EQ(ErrorOf([&] { readOnly->Delete(); }), EN::NotSupported);
}

}  // namespace
