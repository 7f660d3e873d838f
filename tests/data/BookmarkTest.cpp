#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Recordset;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;
using datatest::TestDatabase;

using datatest::UserAt;

class Bookmarks : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: the connection needs the database,
  // and the recordset needs the connection.
  TestDatabase db_{5};
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
  std::unique_ptr<Recordset> rs_ = db_.OpenClient(connection_);
};

TEST_F(Bookmarks, ReturnToTheRowTheyWereTakenOn) {
  rs_->Move(2, data::adBookmarkFirst);
  const data::Bookmark third = rs_->GetBookmark();
  EXPECT_GT(third.Position(), 0);
  rs_->MoveLast();
  rs_->SetBookmark(third);
  EXPECT_EQ(UserAt(*rs_), "user3");
  EXPECT_EQ(rs_->AbsolutePosition(), 3);
}

TEST_F(Bookmarks, FollowTheirRowWhenRowsBeforeItAreDeletedOrAdded) {
  rs_->Move(3, data::adBookmarkFirst);
  const data::Bookmark fourth = rs_->GetBookmark();
  rs_->MoveFirst();
  rs_->Delete();
  // The new row goes to the end, so only the deletion shifts the bookmarked row: position 4
  // becomes 3.
  rs_->AddNew();
  rs_->SetBookmark(fourth);
  EXPECT_EQ(UserAt(*rs_), "user4");
  EXPECT_EQ(rs_->AbsolutePosition(), 3);
}

TEST_F(Bookmarks, OfANewRowStayValidAfterItIsSent) {
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  // Taken before the row has a key. The send assigns UserID 6, and the bookmark must still find
  // the row.
  const data::Bookmark added = rs_->GetBookmark();
  rs_->UpdateBatch();
  rs_->MoveFirst();
  rs_->SetBookmark(added);
  EXPECT_EQ(UserAt(*rs_), "novi");
  EXPECT_EQ(rs_->Fields("UserID").GetValue().AsInteger(), 6);
}

TEST_F(Bookmarks, ForeignStaleOrDeletedOnesAreRefusedAndTheRowStays) {
  rs_->MoveNext();
  const data::Bookmark mine = rs_->GetBookmark();
  auto other = db_.OpenClient(connection_);
  other->MoveNext();
  const data::Bookmark foreign = other->GetBookmark();
  // Equal positions leave the owner as the difference, so comparing positions alone would wrongly
  // accept the foreign bookmark.
  EXPECT_EQ(foreign.Position(), mine.Position()) << "same row number, different recordset";

  rs_->MoveLast();
  const data::Bookmark last = rs_->GetBookmark();
  rs_->Delete();
  rs_->MoveFirst();
  struct Case {
    const char* name;
    data::Bookmark bookmark;
  };
  // The made-up bookmarks carry the right owner, so 99 and 0 must be refused for their position.
  const Case refused[] = {
      {"from another recordset", foreign},
      {"of a deleted row", last},
      {"never handed out", data::Bookmark{mine.owner, 99}},
      {"zero", data::Bookmark{mine.owner, 0}},
      {"empty", data::Bookmark{}},
  };
  for (const Case& k : refused) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(ErrorOf([&] { rs_->SetBookmark(k.bookmark); }), EN::WrongArguments);
    EXPECT_EQ(UserAt(*rs_), "user1");
  }

  rs_->Requery();
  // This bookmark's row, user2, is still in the table, so the refusal comes from the requery and
  // not from a missing row.
  EXPECT_EQ(ErrorOf([&] { rs_->SetBookmark(mine); }), EN::WrongArguments) << "taken before Requery";
  EXPECT_EQ(UserAt(*rs_), "user1");
}

TEST_F(Bookmarks, CannotBeTakenWithoutACurrentRow) {
  rs_->MoveLast();
  rs_->MoveNext();
  EXPECT_EQ(ErrorOf([&] { rs_->GetBookmark(); }), EN::NoCurrentRecord);
  rs_->MoveFirst();
  rs_->Delete();
  // A deleted current row leaves a gap, which has no bookmark either, just like the end reached
  // above.
  EXPECT_EQ(ErrorOf([&] { rs_->GetBookmark(); }), EN::NoCurrentRecord);
}

TEST_F(Bookmarks, RequeryReadsAfreshStandsOnTheFirstRowAndDropsPendingChanges) {
  rs_->MoveLast();
  rs_->Fields("Ime").SetValue(Value::Text("izmena"));
  rs_->AddNew();
  rs_->MoveFirst();  // the new row now waits to be sent, no longer being added
  // Inserted outside the recordset. The count after Requery is 5 + 1 = 6; a surviving pending row
  // would make it 7.
  db_.Exec("INSERT INTO tbl_Korisnici (Username) VALUES ('drugi')");
  const auto before = rs_->RowsVersion();
  rs_->Requery(data::adOptionUnspecified);
  EXPECT_NE(rs_->RowsVersion(), before);
  EXPECT_EQ(rs_->AbsolutePosition(), 1);
  EXPECT_EQ(rs_->RecordCount(), 6);
  rs_->MoveLast();
  EXPECT_EQ(UserAt(*rs_), "drugi");
  // Nothing may be left to send here; a surviving edit would write "izmena" over "Ime5".
  rs_->UpdateBatch();
  EXPECT_EQ(db_.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 5"), "Ime5");
}

TEST_F(Bookmarks, RequeryOnAnEmptyResultLeavesBothEnds) {
  db_.Exec("DELETE FROM tbl_Korisnici");
  rs_->Requery();
  EXPECT_TRUE(rs_->Bof());
  EXPECT_TRUE(rs_->Eof());
}

TEST_F(Bookmarks, AFailedRequeryKeepsTheRowsItHad) {
  rs_->Move(2, data::adBookmarkFirst);
  db_.Exec("ALTER TABLE tbl_Korisnici RENAME TO tbl_Stari");
  // The query fails because its table was renamed, so the old rows and the position must outlive
  // the attempt.
  EXPECT_EQ(ErrorOf([&] { rs_->Requery(); }), EN::TableNotFound);
  EXPECT_EQ(rs_->State(), data::adStateOpen);
  EXPECT_EQ(UserAt(*rs_), "user3");
}

}  // namespace
