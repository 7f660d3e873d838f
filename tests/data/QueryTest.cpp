/*
 * Checks which queries a recordset can open, which of them accept changes, and how failures reach
 * the caller. Most tests open a query on a small database made for the test, try something that
 * must be refused, and compare the error's number and a telling part of its description. Where a
 * change or a statement might have slipped through, the file is asked again by a separate query.
 * The last test overwrites a page of a larger file before connecting, then reads it once through a
 * client recordset and once as a stream.
 */
#include <fstream>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::RuntimeError;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::TestDatabase;

// The error raised by opening a client recordset on `source`.
std::optional<RuntimeError> OpenError(Recordset& rs, const std::shared_ptr<data::Connection>& c, const std::string& source) {
  try {
    // This must come before Open, since an open recordset refuses a new cursor location. The
    // recordset belongs to the caller, who can still examine its state after the failure.
    rs.SetCursorLocation(data::adUseClient);
    rs.Open(source, c, data::adOpenDynamic, data::adLockBatchOptimistic);
    return std::nullopt;
  } catch (const RuntimeError& e) {
    return e;
  }
}

// Members are built in this order and destroyed in reverse, so the connection goes before the
// database it was opened on. Each test gets a new pair, with three users.
class Queries : public ::testing::Test {
 protected:
  TestDatabase db_{3};
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
};

TEST_F(Queries, ASavedQueryReadsLikeATableButRefusesChanges) {
  db_.Exec("INSERT INTO tbl_Tekstovi (UserID, Naslov) VALUES (2, 'naslov')");
  for (const char* view : {"qry_Korisnici", "qry_Tekstovi"}) {
    SCOPED_TRACE(view);
    auto rs = db_.OpenClient(connection_, std::string("SELECT * FROM ") + view);
    EXPECT_GT(rs->RecordCount(), 0);
    EXPECT_EQ(rs->Fields("Username").GetValue().AsText().substr(0, 4), "user");
    // Editing, adding and deleting are tried in turn on the same recordset, so a refusal must also
    // leave it fit for the next attempt. Each call must throw at once, not later when changes are
    // sent.
    for (auto change : std::initializer_list<void (*)(Recordset&)>{
             [](Recordset& r) { r.Fields("Username").SetValue(Value::Text("x")); },
             [](Recordset& r) { r.AddNew(); }, [](Recordset& r) { r.Delete(); }}) {
      try {
        change(*rs);
        ADD_FAILURE() << "a change was accepted";
      } catch (const RuntimeError& e) {
        EXPECT_EQ(e.Number(), EN::NotSupported);
        EXPECT_NE(e.Description().find(view), std::string::npos) << e.Description();
        EXPECT_NE(e.Description().find("saved query"), std::string::npos) << e.Description();
      }
    }
  }
}

TEST_F(Queries, OnlyAPlainQueryOfOneTableWithItsKeyCanBeChanged) {
  db_.Exec("CREATE TABLE bez_kljuca (a VARCHAR(5)); INSERT INTO bez_kljuca VALUES ('x')");
  struct Case {
    const char* source;
    const char* reason;
  };
  // The whole query is judged, not the column being set: in the second row UserID is a plain
  // column, and the computed U beside it is enough for a refusal. Username alone fails because
  // without UserID a changed row could not be found again.
  const Case cases[] = {
      {"SELECT k.Username, t.Naslov FROM tbl_Korisnici k LEFT JOIN tbl_Tekstovi t ON t.UserID = k.UserID", "more than one table"},
      {"SELECT UserID, upper(Username) AS U FROM tbl_Korisnici", "not a column of a table"},
      {"SELECT Username FROM tbl_Korisnici", "key column \"UserID\""},
      {"SELECT * FROM bez_kljuca", "no primary key"},
      {"SELECT UserID, UserID AS Drugi FROM tbl_Korisnici", "twice"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    auto rs = db_.OpenClient(connection_, k.source);
    try {
      // The column is chosen by position because the first column's name differs from query to
      // query.
      rs->Fields(0L).SetValue(Value::Text("1"));
      ADD_FAILURE() << "accepted";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), EN::NotSupported);
      EXPECT_NE(e.Description().find(k.reason), std::string::npos) << e.Description();
    }
  }
  // The counterpart to the refusals: a filter, an order and a key that is not the first column do
  // not prevent changes. User 1 is left out and Prezime runs downwards, so the first row is user
  // 3, whose new value is then looked up in the file.
  auto chosen = db_.OpenClient(connection_, "SELECT Prezime, UserID FROM tbl_Korisnici WHERE UserID > 1 ORDER BY Prezime DESC");
  chosen->Fields("Prezime").SetValue(Value::Text("Izabran"));
  chosen->UpdateBatch();
  EXPECT_EQ(db_.Scalar("SELECT Prezime FROM tbl_Korisnici WHERE UserID = 3"), "Izabran");
}

TEST_F(Queries, AMissingTableOrAQueryThatCannotRunIsReportedAndLeavesTheRecordsetClosed) {
  struct Case {
    const char* source;
    std::int32_t number;
    const char* mentioned;
    // True where the statement fails in SQLite and leaves one entry in the connection's Errors;
    // false where it is refused without one.
    bool providerError;
  };
  const Case cases[] = {
      {"SELECT * FROM tbl_Nema", EN::TableNotFound, "tbl_Nema", true},
      {"SELECT Nema FROM tbl_Korisnici", EN::CommandError, "Nema", true},
      {"SELEKT * FROM tbl_Korisnici", EN::CommandError, "SELEKT", true},
      {"", EN::WrongArguments, "no query", false},
      {"DELETE FROM tbl_Korisnici", EN::WrongArguments, "not a query that reads rows", false},
      {"SELECT 1; DELETE FROM tbl_Korisnici", EN::WrongArguments, "more than one statement", false},
      {"ATTACH 'x.db' AS x", EN::WrongArguments, "not a query", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.source);
    // The connection is shared by the cases, so errors left by the one before would spoil the
    // count below.
    connection_->Errors().Replace({});
    Recordset rs;
    auto error = OpenError(rs, connection_, k.source);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->Number(), k.number);
    EXPECT_NE(error->Description().find(k.mentioned), std::string::npos) << error->Description();
    EXPECT_EQ(rs.State(), data::adStateClosed);
    EXPECT_EQ(connection_->Errors().Count(), k.providerError ? 1 : 0);
  }
  // Two of the refused sources contain a DELETE, one of them behind a valid SELECT. Three users
  // left shows that neither ran.
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), "3");
  EXPECT_FALSE(std::filesystem::exists(db_.Folder() / "x.db"));
}

TEST_F(Queries, OpenNeedsAnOpenConnectionAndAClosedRecordset) {
  Recordset rs;
  EXPECT_EQ(ErrorOf([&] { rs.Open("SELECT * FROM tbl_Korisnici", nullptr); }), EN::ConnectionNotUsable);
  auto closed = std::make_shared<data::Connection>();
  EXPECT_EQ(ErrorOf([&] { rs.Open("SELECT * FROM tbl_Korisnici", closed); }), EN::ConnectionNotUsable);
  // The two failed calls above must have left the recordset closed, or this Open would be refused
  // as well.
  rs.Open("SELECT * FROM tbl_Korisnici", connection_);
  EXPECT_EQ(ErrorOf([&] { rs.Open("SELECT * FROM tbl_Korisnici", connection_); }), EN::ObjectOpen);
  EXPECT_EQ(ErrorOf([&] { rs.SetCursorLocation(data::adUseClient); }), EN::ObjectOpen);
  EXPECT_EQ(rs.ActiveConnection(), connection_);
}

// Overwrites one leaf page in the middle of the users table with garbage.
void DamageAMiddlePage(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // SQLite's dbstat table lists the pages a table occupies. Only leaf pages are taken, as these
  // hold the rows, and the page size is repeated beside each number.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT pageno, (SELECT page_size FROM pragma_page_size()) FROM dbstat "
                               "WHERE name = 'tbl_Korisnici' AND pagetype = 'leaf' ORDER BY pageno",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  std::vector<std::pair<long, long>> pages;
  while (sqlite3_step(stmt) == SQLITE_ROW) pages.emplace_back(sqlite3_column_int(stmt, 0), sqlite3_column_int(stmt, 1));
  // The statement is finalized first because sqlite3_close refuses a connection that still has
  // one. Both are gone before the file is overwritten.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  // With at least five leaves, the middle one is neither the first nor the last: of 5 pages, index
  // 2 is taken.
  ASSERT_GT(pages.size(), 4u);
  const auto [page, size] = pages[pages.size() / 2];
  // Opening for both reading and writing keeps the file's contents; writing alone would empty it.
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  // SQLite numbers its pages from 1, so page 10 of 4096 bytes begins at 9 * 4096 = 36864.
  f.seekp((page - 1) * size);
  const std::string garbage(static_cast<std::size_t>(size), '\xA5');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
}

// The count, taken while the first rows are shown, reads every page: the
// damage is reported by the first call that needs it, RecordCount here, and
// no row beyond the first block is ever given.
TEST(DamagedFile, AClientCountFailsAsAWholeAndAStreamFailsWhereTheDamageIs) {
  constexpr int kRows = 5000;  // more than the first block: the damage lies beyond it
  TestDatabase db(kRows);
  DamageAMiddlePage(db.Path());
  auto c = db.Connect();
  Recordset client;
  // The damage may surface in Open or only in RecordCount, and both are accepted. In the second
  // case the recordset is open, and moves to far rows must fail too.
  auto error = OpenError(client, c, "SELECT * FROM tbl_Korisnici");
  if (!error) {
    try {
      client.RecordCount();
    } catch (const RuntimeError& e) {
      error = e;
    }
    EXPECT_THROW(client.MoveLast(), RuntimeError);
    EXPECT_THROW(client.Move(3000, data::adBookmarkFirst), RuntimeError);
  } else {
    EXPECT_EQ(client.State(), data::adStateClosed);
    // The low byte is the primary result code. An extended code such as 779 gives 779 & 0xFF = 11,
    // which is SQLITE_CORRUPT.
    EXPECT_EQ(c->Errors().Item(0).NativeError & 0xFF, SQLITE_CORRUPT);
  }
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Number(), EN::ProviderFailure);
  EXPECT_NE(error->Description().find("damaged"), std::string::npos) << error->Description();

  Recordset stream;
  stream.Open("SELECT * FROM tbl_Korisnici", c);
  long read = 0;
  try {
    while (!stream.Eof()) {
      stream.MoveNext();
      ++read;
    }
    ADD_FAILURE() << "the damage went unnoticed";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), EN::ProviderFailure);
  }
  EXPECT_GT(read, 0);
  EXPECT_LT(read, kRows);
  // After the failure the stream stands at its end, so a caller looping until Eof stops instead of
  // meeting the same error forever.
  EXPECT_TRUE(stream.Eof());
}

}  // namespace
