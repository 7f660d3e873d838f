/*
 * Reads query results through a recordset opened with no cursor, lock or command type chosen, and
 * pins what such a stream allows: forward moves, a restart that runs the query again, and no
 * writing. OpenDefault makes the recordset and ReadAll drains it from the first row to the end.
 * The tests also check that the database file is let go of when the connection closes or the
 * recordset is dropped. The last test compares AppendText with ToText over a stream and a client
 * cursor.
 */
#include <functional>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/recordset/Recordset.h"
#include "data/values/TextForm.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::TestDatabase;

// Opened as the connect-fetch-close chapter opens it: nothing set, -1 for all three.
std::unique_ptr<Recordset> OpenDefault(const std::shared_ptr<data::Connection>& c, const std::string& source) {
  // No cursor location is set before Open, as the streaming cursor under test is the one a
  // recordset gets by itself.
  auto rs = std::make_unique<Recordset>();
  rs->Open(source, c, data::adOpenUnspecified, data::adLockUnspecified, data::adCmdUnspecified);
  return rs;
}

// Collects one column as text and leaves the recordset at Eof. It starts with MoveFirst, so it can
// be called again on a stream that has already run out, but the result must have a row: on an
// empty one MoveFirst raises NoCurrentRecord. ToText is given no form here, so dates and numbers
// would follow the current one.
std::vector<std::string> ReadAll(Recordset& rs, const char* column) {
  std::vector<std::string> seen;
  rs.MoveFirst();
  while (!rs.Eof()) {
    seen.push_back(data::ToText(rs.Fields(column).GetValue()));
    rs.MoveNext();
  }
  return seen;
}

TEST(DefaultCursor, StreamsEveryRowInTheQuerysOrder) {
  TestDatabase db(4);
  auto rs = OpenDefault(db.Connect(), "SELECT * FROM tbl_Korisnici ORDER BY UserID DESC");
  EXPECT_EQ(rs->CursorLocation(), data::adUseServer);
  EXPECT_FALSE(rs->Bof());
  // Rows are fetched as the reader moves, so neither the total nor the position is known, even
  // while standing on the first row.
  EXPECT_EQ(rs->RecordCount(), -1);
  EXPECT_EQ(rs->AbsolutePosition(), data::adPosUnknown);
  EXPECT_EQ(ReadAll(*rs, "Username"), (std::vector<std::string>{"user4", "user3", "user2", "user1"}));
  EXPECT_TRUE(rs->Eof());
  // Reaching Eof is no error, but moving on from it is, and so is reading a field there.
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), EN::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->Fields("Username").GetValue(); }), EN::NoCurrentRecord);
  EXPECT_EQ(ReadAll(*rs, "Username").size(), 4u) << "MoveFirst runs the query again";
}

// With no rows, Bof and Eof hold at once from the open on, so a caller has to test Eof before it
// moves.
TEST(DefaultCursor, EmptyResultHasBothEndsAndMoveFirstIsAnError) {
  TestDatabase db(0);
  auto rs = OpenDefault(db.Connect(), "SELECT * FROM tbl_Korisnici");
  EXPECT_TRUE(rs->Bof());
  EXPECT_TRUE(rs->Eof());
  EXPECT_EQ(ErrorOf([&] { rs->MoveFirst(); }), EN::NoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs->MoveNext(); }), EN::NoCurrentRecord);
}

TEST(DefaultCursor, IsForwardOnlyAndReadOnly) {
  TestDatabase db(3);
  auto c = db.Connect();
  auto rs = OpenDefault(c, "SELECT * FROM tbl_Korisnici");
  rs->MoveNext();
  // The calls run one after another on the same recordset, which stands on user2. A refused call
  // that moved it would show in the check of the user name after the loop.
  const std::pair<const char*, std::function<void()>> refused[] = {
      {"MovePrevious", [&] { rs->MovePrevious(); }},
      {"MoveLast", [&] { rs->MoveLast(); }},
      {"Move back", [&] { rs->Move(-1); }},
      {"Move from last", [&] { rs->Move(0, data::adBookmarkLast); }},
      {"SetValue", [&] { rs->Fields("Ime").SetValue(Value::Text("x")); }},
      {"AddNew", [&] { rs->AddNew(); }},
      {"Delete", [&] { rs->Delete(); }},
      {"UpdateBatch", [&] { rs->UpdateBatch(); }},
      {"Bookmark", [&] { rs->GetBookmark(); }},
      {"CellValue", [&] { rs->CellValue(0, 0); }},
  };
  for (const auto& [name, call] : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf(call), EN::NotSupported);
  }
  // Kept out of the table because it is refused with another error number.
  EXPECT_EQ(ErrorOf([&] { rs->SetActiveConnection(nullptr); }), EN::NotAllowedInContext);
  EXPECT_EQ(rs->Fields("Username").GetValue().AsText(), "user2") << "a refused call leaves the row where it was";
  rs->Move(1);
  EXPECT_EQ(rs->Fields("Username").GetValue().AsText(), "user3");
  // An offset from the first row is allowed although moving back by -1 is not: the stream can
  // start again from the top, but it cannot step backwards or find its last row.
  rs->Move(0, data::adBookmarkFirst);
  EXPECT_EQ(rs->Fields("Username").GetValue().AsText(), "user1");
}

TEST(DefaultCursor, ReadsNullsAndTypedValues) {
  TestDatabase db(2);
  db.Exec("UPDATE tbl_Korisnici SET Telefon = NULL WHERE UserID = 2");
  auto rs = OpenDefault(db.Connect(), "SELECT * FROM tbl_Korisnici");
  EXPECT_EQ(rs->Fields("UserID").GetValue(), Value::Integer(1));
  // The test database gives user1 the first day of January 1990, stored as text; the column's DATE
  // type makes it come back as a date.
  EXPECT_EQ(rs->Fields("DatumRodjenja").GetValue(), Value::Date({1990, 1, 1, 0, 0, 0}));
  rs->MoveNext();
  EXPECT_TRUE(rs->Fields("Telefon").GetValue().IsNull());
}

TEST(DefaultCursor, ClosingTheConnectionClosesItAndReleasesTheFile) {
  TestDatabase db(3);
  auto c = db.Connect();
  auto rs = OpenDefault(c, "SELECT * FROM tbl_Korisnici");
  c->Close();
  EXPECT_EQ(rs->State(), data::adStateClosed);
  // An exclusive transaction cannot begin while another connection still holds a read lock, so
  // this fails if the half-read query was left open.
  EXPECT_NO_THROW(db.Exec("BEGIN EXCLUSIVE; DELETE FROM tbl_Korisnici; COMMIT;"));
}

TEST(DefaultCursor, DroppedWhileReadingLetsGoOfTheFile) {
  TestDatabase db(3);
  {
    // The test keeps no pointer to the connection, so after this block nothing in the test holds
    // the recordset or the connection, though the query was stopped at its second row.
    auto rs = OpenDefault(db.Connect(), "SELECT * FROM tbl_Korisnici");
    rs->MoveNext();
  }
  EXPECT_NO_THROW(db.Exec("BEGIN EXCLUSIVE; DELETE FROM tbl_Korisnici; COMMIT;"));
}

}  // namespace

namespace {

// Appending a field's text form into a longer text gives what ToText of its
// value gives, for every kind a column can hold, with either cursor and in a
// form other than the C one; Null adds nothing, and what was there stays.
TEST(FieldText, AppendedTextIsTheValuesTextForm) {
  TestDatabase db(1);
  // The first row has a value of each kind, among them the lowest 64-bit integer and a DATE column
  // holding text that is not in the stored date form; the second is Null except for B.
  db.Exec(
      "CREATE TABLE tbl_Mix (N INTEGER, D DOUBLE, B BOOLEAN, Dan DATE, Vreme DATETIME, T TEXT, Bad DATE, Z BLOB);"
      "INSERT INTO tbl_Mix VALUES (-9223372036854775808, 2.5, 1, '1984-02-17', '2001-03-04 05:06:07',"
      " 'Đorđe Čačić ž š ć', '17.2.1984', x'41c48d');"
      "INSERT INTO tbl_Mix VALUES (NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL);");
  data::TextForm form = data::TextForm::C();
  form.dateOrder = data::TextForm::DateOrder::DayMonthYear;
  form.dateSeparator = '.';
  form.decimalSeparator = ',';
  form.trueText = "Tačno";
  // The form stays set after the test ends, so the last line puts the C form back for the tests
  // that follow.
  data::SetCurrentTextForm(form);
  for (const auto location : {data::adUseServer, data::adUseClient}) {
    SCOPED_TRACE(location == data::adUseClient ? "client" : "stream");
    Recordset rs;
    rs.SetCursorLocation(location);
    rs.Open("SELECT * FROM tbl_Mix", db.Connect());
    for (int row = 0; row < 2; ++row, rs.MoveNext()) {
      for (long c = 0; c < rs.Fields().Count(); ++c) {
        SCOPED_TRACE(rs.Fields(c).Name() + " in row " + std::to_string(row + 1));
        // Starting with text already there shows that AppendText adds to it and does not replace
        // it.
        std::string text = "before|";
        rs.Fields(c).AppendText(text);
        EXPECT_EQ(text, "before|" + data::ToText(rs.Fields(c).GetValue()));
      }
    }
  }
  Recordset rs;
  rs.Open("SELECT Dan, T FROM tbl_Mix", db.Connect());
  std::string text;
  rs.Fields(0).AppendText(text);
  rs.Fields(1).AppendText(text);
  EXPECT_EQ(text, "17.02.1984Đorđe Čačić ž š ć");
  // The first move reaches the second row and the next one passes it, leaving no current record to
  // append from.
  rs.MoveNext();
  rs.MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs.Fields(0).AppendText(text); }), EN::NoCurrentRecord);
  data::SetCurrentTextForm(data::TextForm::C());
}

}  // namespace
