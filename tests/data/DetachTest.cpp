/*
 * Checks what a client Recordset keeps when its Connection goes away. Once detached it reads and
 * edits its own rows with no file open, and its changes wait until UpdateBatch sends them through
 * the connection attached by then. While attached it shares ownership of the connection, so the
 * connection lives as long as the recordset, and unsent changes vanish with it. Results are read
 * back by separate SQL, not through the recordset.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/OpenHandles.h"

namespace {

using data::Recordset;
using data::Value;
using datatest::HandlesOn;
using datatest::TestDatabase;

TEST(Detached, HoldsNoFileHandleOrLockAndStaysReadableAndEditable) {
  TestDatabase db(4);
  std::unique_ptr<Recordset> rs;
  {
    auto c = db.Connect();
    rs = db.OpenClient(c);
    // Shows that the counting sees an open handle, which gives the later count of 0 its meaning.
    EXPECT_GE(testsupport::OpenHandlesTo(db.Path()), 1);
    rs->SetActiveConnection(nullptr);
    c->Close();
  }
  EXPECT_EQ(testsupport::OpenHandlesTo(db.Path()), 0);
  EXPECT_EQ(rs->ActiveConnection(), nullptr);
  // An exclusive transaction cannot begin while another connection holds a lock on the file.
  EXPECT_NO_THROW(db.Exec("BEGIN EXCLUSIVE; UPDATE tbl_Korisnici SET Password = 'x' WHERE UserID = 4; COMMIT;"));
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("Username").GetValue().AsText(), "user4");
  rs->Fields("Ime").SetValue(Value::Text("bez veze"));
  EXPECT_EQ(rs->Fields("Ime").GetValue().AsText(), "bez veze");
  EXPECT_EQ(rs->RecordCount(), 4);
}

// The disconnected-recordset chapter: read, detach, close, edit rows while
// no connection exists, then attach a new connection and send; send again
// later on yet another connection.
TEST(Detached, ChangesMadeWhileDetachedAreSentThroughANewConnection) {
  // Fixes the text form, so the date written as text and set back below does not depend on the
  // machine's settings.
  data::SetCurrentTextForm(data::TextForm::C());
  TestDatabase db(4);
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  rs->SetActiveConnection(nullptr);
  connection->Close();
  connection.reset();

  rs->Fields("Telefon").SetValue(Value::Text(""));
  rs->MoveNext();
  rs->Fields("Ime").SetValue(Value::Text("Đorđe"));
  rs->Fields("DatumRodjenja").SetValue(Value::Text(data::ToText(rs->Fields("DatumRodjenja").GetValue())));
  rs->MoveNext();
  rs->Delete();
  rs->MoveNext();
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("dodat"));

  connection = db.Connect();
  rs->SetActiveConnection(connection);
  rs->UpdateBatch(data::adAffectAll);
  // Row 1 has an empty Telefon, which quote() shows as '' and not NULL; row 3 is deleted; row 4
  // was only passed over. The added row got just a Username, so its Ime shows as - and its Telefon
  // as NULL.
  EXPECT_EQ(db.Scalar("SELECT group_concat(UserID || ':' || ifnull(Ime, '-') || ':' || quote(Telefon), ' ') FROM tbl_Korisnici"),
            "1:Ime1:'' 2:Đorđe:'062' 4:Ime4:'064' 5:-:NULL");
  // The added row is still current and now carries the key the database gave it.
  EXPECT_EQ(rs->Fields("UserID").GetValue().AsInteger(), 5);

  rs->MoveFirst();
  rs->Fields("Ime").SetValue(Value::Text("drugo slanje"));
  auto second = db.Connect();
  rs->SetActiveConnection(second);  // the first connection is dropped without being closed
  connection.reset();
  rs->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(db.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "drugo slanje");
}

TEST(Dropped, ARecordsetKeepsItsConnectionAliveAndBothCloseWhenDropped) {
  TestDatabase db(2);
  std::weak_ptr<data::Connection> watched;
  {
    auto rs = std::make_unique<Recordset>();
    {
      auto c = db.Connect();
      // A weak pointer observes the connection without keeping it alive.
      watched = c;
      rs->SetCursorLocation(data::adUseClient);
      rs->Open("SELECT * FROM tbl_Korisnici", c, data::adOpenDynamic, data::adLockBatchOptimistic);
      rs->Fields("Ime").SetValue(Value::Text("nikad poslato"));
    }
    EXPECT_FALSE(watched.expired());
    EXPECT_EQ(rs->ActiveConnection()->State(), data::adStateOpen);
  }
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(testsupport::OpenHandlesTo(db.Path()), 0);
  // The edit was never sent, so dropping the recordset discards it.
  EXPECT_EQ(db.Scalar("SELECT Ime FROM tbl_Korisnici WHERE UserID = 1"), "Ime1");
}

}  // namespace
