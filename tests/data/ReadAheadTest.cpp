// A client recordset returns from Open with the first block read; the count
// and the rest arrive from a reader in the background. These tests
// hold that reader after its first block, so that they can move, bookmark,
// change, detach, close and write to the file while rows are still to come.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/ReadingHeld.h"

namespace {

using data::Recordset;
using data::Value;
using datatest::HandlesOn;
using datatest::TestDatabase;
using datatest::UserAt;
using testsupport::ReadingHeld;

constexpr int kUsers = 20000;  // many blocks of rows

class ReadAhead : public ::testing::Test {
 protected:
  void OpenHeld(const std::string& source = "SELECT * FROM tbl_Korisnici") {
    connection_ = db_.Connect();
    rs_ = db_.OpenClient(connection_, source);
    held_.WaitUntilHeld();
    ASSERT_TRUE(held_.StillHeld());
  }
  // Every row in order, UserID 1, 2, ..., with the values the file had at Open.
  void ExpectEveryRowAsRead(int rows) {
    ASSERT_EQ(rs_->RecordCount(), rows);
    rs_->MoveFirst();
    for (int i = 1; i <= rows; ++i, rs_->MoveNext()) {
      ASSERT_FALSE(rs_->Eof()) << "row " << i;
      ASSERT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), i);
      ASSERT_EQ(rs_->Fields("Ime").GetValue().AsText(), "Ime" + std::to_string(i));
    }
    EXPECT_TRUE(rs_->Eof());
  }

  TestDatabase db_{kUsers};
  std::shared_ptr<data::Connection> connection_;
  std::unique_ptr<Recordset> rs_;
  ReadingHeld held_;  // last, so that it lets the reading go before the recordset goes
};

TEST_F(ReadAhead, CountPositionsAndBookmarksAreExactBeforeTheRestIsRead) {
  OpenHeld();
  EXPECT_EQ(rs_->RecordCount(), kUsers);
  EXPECT_EQ(UserAt(*rs_), "user1");
  rs_->MoveLast();
  EXPECT_EQ(rs_->AbsolutePosition(), kUsers);
  rs_->MoveNext();
  EXPECT_TRUE(rs_->Eof());
  rs_->Move(2999, data::adBookmarkFirst);
  EXPECT_EQ(rs_->AbsolutePosition(), 3000);
  rs_->MovePrevious();
  const data::Bookmark mark = rs_->GetBookmark();
  rs_->MoveFirst();
  rs_->SetBookmark(mark);
  EXPECT_EQ(rs_->AbsolutePosition(), 2999);
  EXPECT_TRUE(held_.StillHeld()) << "moves and bookmarks waited for rows they do not need";

  // The table's last rows are read before the middle, so that the last row is there at once.
  rs_->MoveLast();
  EXPECT_EQ(UserAt(*rs_), "user20000");
  EXPECT_EQ(rs_->CellValue(kUsers - 1500, 1).AsText(), "user18501");
  EXPECT_TRUE(held_.StillHeld());

  held_.Release();
  rs_->SetBookmark(mark);
  EXPECT_EQ(UserAt(*rs_), "user2999");
  EXPECT_EQ(rs_->CellValue(kUsers - 1, 1).AsText(), "user20000");
  EXPECT_EQ(rs_->RecordCount(), kUsers);
  EXPECT_EQ(rs_->AbsolutePosition(), 2999);
  ExpectEveryRowAsRead(kUsers);
}

TEST_F(ReadAhead, TheRowsAreOneSnapshotWhileAnotherWriterCommitsDuringTheRead) {
  db_.Exec("PRAGMA journal_mode = WAL");  // so that the writer need not wait for the reader
  OpenHeld();
  db_.Exec(
      "UPDATE tbl_Korisnici SET Ime = 'novo'; DELETE FROM tbl_Korisnici WHERE UserID % 7 = 0;"
      "INSERT INTO tbl_Korisnici (Username) VALUES ('posle')");
  held_.Release();
  ExpectEveryRowAsRead(kUsers);

  rs_->Requery();
  EXPECT_EQ(rs_->RecordCount(), kUsers - kUsers / 7 + 1);
  EXPECT_EQ(rs_->Fields("Ime").GetValue().AsText(), "novo");
}

TEST(ReadAheadWriter, AWriterElsewhereWaitsOnlyWhileTheRowsAreRead) {
  TestDatabase db(20000);
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  // The writer's own busy wait is a few seconds: enough for the rows to be read, never more.
  EXPECT_NO_THROW(db.Exec("UPDATE tbl_Korisnici SET Ime = 'novo'"));
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "Ime20000");
  EXPECT_EQ(rs->RecordCount(), 20000);
}

TEST_F(ReadAhead, RowsDeletedChangedAndAddedBeforeTheyAreReadAreSent) {
  OpenHeld();
  rs_->Move(3999, data::adBookmarkFirst);
  rs_->Delete();  // user4000, not yet read
  rs_->MoveLast();
  const data::Bookmark last = rs_->GetBookmark();
  EXPECT_EQ(rs_->RecordCount(), kUsers - 1);
  EXPECT_TRUE(held_.StillHeld());

  held_.Release();
  rs_->Fields("Ime").SetValue(Value::Text("poslednji"));
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  rs_->UpdateBatch();
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici"), std::to_string(kUsers));
  EXPECT_EQ(db_.Scalar("SELECT count(*) FROM tbl_Korisnici WHERE UserID = 4000"), "0");
  EXPECT_EQ(db_.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 20000"), "poslednji");
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), kUsers + 1);
  rs_->SetBookmark(last);
  EXPECT_EQ(rs_->Fields("Ime").GetValue().AsText(), "poslednji");
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  EXPECT_EQ(rs_->RecordCount(), kUsers);
}

TEST_F(ReadAhead, DetachingBeforeTheRestIsReadHoldsEveryRowAndLetsGoOfTheFile) {
  OpenHeld();
  held_.Release();
  rs_->SetActiveConnection(nullptr);
  connection_->Close();
  EXPECT_EQ(HandlesOn(db_.Path()), 0);
  EXPECT_NO_THROW(db_.Exec("BEGIN EXCLUSIVE; UPDATE tbl_Korisnici SET Ime = 'novo'; COMMIT;"));
  ExpectEveryRowAsRead(kUsers);
}

TEST_F(ReadAhead, EndingTheRecordsetWhileTheRestIsReadStopsTheReadingAndFreesTheFile) {
  struct Case {
    const char* name;
    std::function<void()> end;
    int handlesLeft;  // the closed recordset still refers to its open connection
  };
  const Case cases[] = {
      {"Close", [this] { rs_->Close(); }, 1},
      {"connection closed", [this] { connection_->Close(); }, 0},
      {"recordset released", [this] { rs_.reset(); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingHeld held;
    connection_ = db_.Connect();
    rs_ = db_.OpenClient(connection_);
    held.WaitUntilHeld();
    held.Release();
    c.end();
    connection_.reset();
    EXPECT_EQ(HandlesOn(db_.Path()), c.handlesLeft);
    EXPECT_NO_THROW(db_.Exec("BEGIN EXCLUSIVE; COMMIT;"));
  }
}

TEST_F(ReadAhead, RequeryWhileTheRestIsReadReadsAFreshSnapshot) {
  OpenHeld();
  held_.Release();
  db_.Exec("DELETE FROM tbl_Korisnici WHERE UserID > 14500");
  rs_->Requery();
  ExpectEveryRowAsRead(14500);
}

// A file cut short behind the reader's back: the rows read stay readable,
// the rows that could not be read say why, and nothing waits for them.
TEST_F(ReadAhead, RowsThatCouldNotBeReadReportWhyAndTheRestStayReadable) {
  OpenHeld();
  std::filesystem::resize_file(db_.Path(), 8192);
  held_.Release();
  EXPECT_EQ(UserAt(*rs_), "user1");
  rs_->MoveLast();
  EXPECT_EQ(UserAt(*rs_), "user20000");  // read from the end before the file was cut
  rs_->Move(9999, data::adBookmarkFirst);
  try {
    (void)rs_->Fields("Username").GetValue();
    FAIL() << "a row that was never read has no value";
  } catch (const data::RuntimeError& e) {
    EXPECT_EQ(e.Number(), data::ErrorNumber::ProviderFailure);
    EXPECT_NE(e.Description().find("could not be read"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(rs_->RecordCount(), kUsers);
  EXPECT_EQ(datatest::ErrorOf([&] { rs_->SetActiveConnection(nullptr); }), data::ErrorNumber::ProviderFailure);
  rs_->MoveFirst();
  EXPECT_EQ(UserAt(*rs_), "user1");
}

// Another program holding the file: Open fails after the connection's busy
// wait with the provider's error, and leaves no handle of its own behind.
TEST(ReadAheadWriter, OpeningWhileAnotherProgramHoldsTheFileFailsAfterTheBusyWait) {
  TestDatabase db(kUsers);
  auto quick = std::make_shared<data::Connection>();
  quick->SetBusyTimeout(50);
  quick->Open(db.ConnectionString());
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(db.Path().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::unique_ptr<Recordset> rs;
  try {
    rs = db.OpenClient(quick);
    ADD_FAILURE() << "the file was locked";
  } catch (const data::RuntimeError& e) {
    EXPECT_EQ(e.Number(), data::ErrorNumber::ProviderFailure);
    EXPECT_NE(e.Description().find("in use by another program"), std::string::npos) << e.Description();
  }
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_GE(quick->Errors().Count(), 1);
  EXPECT_EQ(quick->Errors().Item(0).NativeError & 0xFF, SQLITE_BUSY);
  EXPECT_EQ(HandlesOn(db.Path()), 1);  // the connection's own
  EXPECT_EQ(db.OpenClient(quick)->RecordCount(), kUsers);
}

// Whatever the query, RecordCount when Open returns is the number of rows
// walked to EOF, also where the query cannot be counted before it is read.
TEST(ReadAheadQueries, RecordCountIsTheNumberOfRowsWalked) {
  struct Case {
    const char* source;
    long expected;  // -1: whatever the query gives
    bool byUserId;  // the rows come in the table's order: UserID 1, 2, ...
  };
  const Case cases[] = {
      {"SELECT * FROM tbl_Korisnici", 5000, true},  // its last rows read first
      {" select *  from tbl_korisnici ; ", 5000, true},
      {"SELECT * FROM tbl_Korisnici ORDER BY Ime DESC", 5000, false},
      {"SELECT * FROM tbl_Korisnici WHERE UserID % 3 = 0;", 1666, false},
      {"SELECT * FROM qry_Korisnici -- every user", 5000, true},
      {"WITH n AS (SELECT * FROM tbl_Korisnici WHERE UserID > 1000) SELECT * FROM n", 4000, false},
      {"SELECT * FROM tbl_Korisnici WHERE random() % 2 = 0", -1, false},
      {"SELECT * FROM tbl_Korisnici WHERE DatumRodjenja < date('now')", 5000, true},
      {"PRAGMA table_info(tbl_Korisnici)", 7, false},
  };
  TestDatabase db(5000);
  auto connection = db.Connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto rs = db.OpenClient(connection, c.source);
    const long count = rs->RecordCount();
    if (c.expected >= 0) {
      EXPECT_EQ(count, c.expected);
    }
    long walked = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
      ++walked;
      if (c.byUserId) {
        ASSERT_EQ(rs->Fields("UserID").GetValue().AsInteger(), walked);
      }
    }
    EXPECT_EQ(walked, count);
    if (count > 0) {
      rs->MoveLast();
      EXPECT_EQ(rs->AbsolutePosition(), count);
    }
  }
}

}  // namespace
