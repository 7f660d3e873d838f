// A connection keeps the statements of its sends from one send to the next;
// a change of the table's schema in between must meet the next send as it
// would meet a send that prepares its statements afresh.

#include <gtest/gtest.h>

#include "data/errors/RuntimeError.h"
#include "data/recordset/Recordset.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Value;
using datatest::SendError;
using datatest::TestDatabase;

void Go(data::Recordset& rs, long userId) {
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    if (rs.Fields("UserID").GetValue().AsInteger() == userId) return;
  FAIL() << "no user " << userId;
}

TEST(KeptStatements, ASchemaChangedSinceTheLastSendFailsTheNextAsAFreshSendFails) {
  struct Case {
    const char* what;
    const char* change;
    const char* said;  // in the description, whichever send meets it
  };
  const Case cases[] = {{"the table renamed", "ALTER TABLE tbl_Korisnici RENAME TO tbl_Stari",
                         "failed (no such table: tbl_Korisnici); nothing was saved and every change still waits."},
                        {"the column sent dropped", "DROP VIEW qry_Korisnici; ALTER TABLE tbl_Korisnici DROP COLUMN Ime",
                         "failed (no such column: Ime); nothing was saved and every change still waits."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestDatabase db(3);
    const auto kept = db.Connect(), fresh = db.Connect();
    auto sentBefore = db.OpenClient(kept), neverSent = db.OpenClient(fresh);
    Go(*sentBefore, 1);
    sentBefore->Fields("Ime").SetValue(Value::Text("Prvi"));
    sentBefore->UpdateBatch(data::adAffectAll);  // its statements are kept now
    for (auto* rs : {sentBefore.get(), neverSent.get()}) {
      Go(*rs, 2);
      rs->Fields("Ime").SetValue(Value::Text("Drugi"));
    }
    db.Exec(c.change);
    const data::RuntimeError afterKept = SendError(*sentBefore), afterFresh = SendError(*neverSent);
    EXPECT_EQ(afterKept.Number(), afterFresh.Number());
    EXPECT_EQ(afterKept.Description(), afterFresh.Description());
    EXPECT_NE(afterKept.Description().find(c.said), std::string::npos) << afterKept.Description();
    EXPECT_EQ(sentBefore->Status() & data::adRecModified, data::adRecModified);  // still waits
  }
}

// The statements kept are those of the last shape sent: a recordset of
// other columns on the same connection must never run them.
TEST(KeptStatements, RecordsetsOfOtherColumnsOnOneConnectionEachSendTheirOwn) {
  TestDatabase db(3);
  const auto connection = db.Connect();
  auto whole = db.OpenClient(connection);
  auto some = db.OpenClient(connection, "SELECT Ime, UserID, Telefon FROM tbl_Korisnici");
  const struct {
    data::Recordset* rs;
    long userId;
    const char* column;
    const char* value;
  } sends[] = {{whole.get(), 1, "Ime", "Prva"},
               {some.get(), 2, "Ime", "Druga"},
               {whole.get(), 3, "Ime", "Treca"},
               {some.get(), 1, "Telefon", "011"},
               {whole.get(), 2, "Telefon", "012"}};
  for (const auto& send : sends) {
    Go(*send.rs, send.userId);
    send.rs->Fields(send.column).SetValue(Value::Text(send.value));
    send.rs->UpdateBatch(data::adAffectAll);
  }
  EXPECT_EQ(db.Scalar("SELECT group_concat(UserID || ':' || Ime || ':' || ifnull(Telefon, '-'), ' ') FROM "
                      "(SELECT * FROM tbl_Korisnici ORDER BY UserID)"),
            "1:Prva:011 2:Druga:012 3:Treca:" + db.Scalar("SELECT ifnull(Telefon, '-') FROM tbl_Korisnici WHERE UserID = 3"));
}

}  // namespace
