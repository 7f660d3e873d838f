// Clones sharing one client cursor's rows, used in turn in every order the
// learner may use them: each keeps its own view while the other changes the
// rows, and either outlives the other. Run under the sanitizers too.
#include <gtest/gtest.h>

#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Value;
using datatest::ErrorOf;
using datatest::UserAt;

class SharedRows : public datatest::ClientRecordsetTest {};

TEST_F(SharedRows, ViewsTakenInTurnFollowTheRowsTheOtherAddedDeletedOrDropped) {
  auto rs = Open(6);
  auto twin = rs->Clone();
  rs->Move(2);  // user3
  twin->MoveLast();  // user6
  rs->Delete();
  EXPECT_EQ(twin->RecordCount(), 5);
  EXPECT_EQ(UserAt(*twin), "user6");
  twin->AddNew();
  twin->Fields("Username").SetValue(Value::Text("novi"));
  EXPECT_EQ(rs->RecordCount(), 6);
  rs->MoveLast();
  EXPECT_EQ(UserAt(*rs), "novi");
  twin->CancelBatch();  // drops the new row and gives user3 back, through the other
  EXPECT_EQ(rs->RecordCount(), 6);
  rs->MoveFirst();
  rs->Move(2);
  EXPECT_EQ(UserAt(*rs), "user3");
  EXPECT_EQ(twin->RecordCount(), 6);
}

TEST_F(SharedRows, AFilteredViewKeepsItsGroupWhileTheOtherChangesRows) {
  auto rs = Open(5);
  rs->Fields("Ime").SetValue(Value::Text("A"));
  rs->MoveNext();
  rs->Fields("Ime").SetValue(Value::Text("B"));
  rs->SetFilter(data::adFilterPendingRecords);
  ASSERT_EQ(rs->RecordCount(), 2);
  auto twin = rs->Clone();
  twin->Move(4);
  twin->Delete();  // user5, outside the group
  twin->MoveFirst();
  twin->Delete();  // user1, in the group
  EXPECT_EQ(rs->RecordCount(), 2) << "a deleted row of the group stays shown, as it waits";
  rs->SetFilter(data::adFilterNone);
  EXPECT_EQ(rs->RecordCount(), 3);
  for (int round = 0; round < 50; ++round) {  // views in turn, many times
    rs->MoveNext();
    if (rs->Eof()) rs->MoveFirst();
    twin->MoveFirst();
  }
  EXPECT_EQ(twin->RecordCount(), 3);
}

TEST_F(SharedRows, EitherOutlivesTheOtherAndTheConnectionClosesBoth) {
  auto rs = Open(4);
  {
    auto twin = rs->Clone();
    twin->MoveLast();
    twin->SetSort("Username DESC");
  }  // dropped while its view was in use
  rs->MoveFirst();
  EXPECT_EQ(UserAt(*rs), "user1");
  EXPECT_EQ(rs->RecordCount(), 4);
  auto twin = rs->Clone();
  rs->Close();
  twin->MoveLast();
  EXPECT_EQ(UserAt(*twin), "user4");
  auto third = twin->Clone();
  third->SetSort("Username DESC");
  third->MoveFirst();
  EXPECT_EQ(UserAt(*third), "user4");
  EXPECT_EQ(UserAt(*twin), "user4");
  connection_->Close();
  EXPECT_EQ(twin->State(), data::adStateClosed);
  EXPECT_EQ(third->State(), data::adStateClosed);
}

TEST_F(SharedRows, AViewCanBeTakenBeforeEveryRowHasArrived) {
  auto rs = Open(3000);
  auto twin = rs->Clone();
  twin->SetSort("UserID DESC");
  twin->MoveFirst();
  EXPECT_EQ(twin->Fields("UserID").GetValue(), Value::Integer(3000));
  twin->Find("Username = 'user1'");
  EXPECT_EQ(twin->AbsolutePosition(), 3000);
  rs->MoveLast();
  EXPECT_EQ(UserAt(*rs), "user3000");
  rs->Find("Username LIKE 'user29*'", 0, data::adSearchBackward);
  EXPECT_EQ(UserAt(*rs), "user2999");
}

}  // namespace
