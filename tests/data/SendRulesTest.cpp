// How a send meets the rules of a table: collations that call different
// texts equal, rules that end the whole transaction, and triggers that name
// their table in another case of letters.

#include <gtest/gtest.h>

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
using datatest::SendError;
using datatest::TestDatabase;

// One row, a change by another writer that the column's collation cannot see, and a change of ours
// to send on top of it. The change is a plain function, so that updates and deletes run through
// the same loop.
struct CollationCase {
  const char* name;
  const char* schema;  // table g, one row
  const char* otherWriter;
  void (*change)(Recordset& rs);
  const char* stored;  // the table after our send: grad|broj
};

void ChangeGrad(Recordset& rs) { rs.Fields("grad").SetValue(Value::Text("Rim")); }
// Leaves grad alone. In the table where grad is the key, the conflict can then be noticed only
// through the key's own comparison.
void ChangeBroj(Recordset& rs) { rs.Fields("broj").SetValue(Value::Integer(7)); }
void DeleteRow(Recordset& rs) { rs.Delete(); }

// NOCASE ignores the case of ASCII letters, so 'Milan' = 'MILAN' holds for this column.
constexpr const char* kNocase =
    "CREATE TABLE g (id INTEGER PRIMARY KEY, grad VARCHAR(20) COLLATE NOCASE, broj INTEGER); "
    "INSERT INTO g VALUES (1, 'Milan', 1)";
// RTRIM ignores spaces at the end, so 'Milan' = 'Milan  ' holds for this column.
constexpr const char* kRtrim =
    "CREATE TABLE g (id INTEGER PRIMARY KEY, grad VARCHAR(20) COLLATE RTRIM, broj INTEGER); "
    "INSERT INTO g VALUES (1, 'Milan', 1)";
// Here the text under the collation is the key itself, so it decides which row a statement finds.
constexpr const char* kNocaseKey =
    "CREATE TABLE g (grad VARCHAR(20) PRIMARY KEY COLLATE NOCASE, broj INTEGER); INSERT INTO g VALUES ('Milan', 1)";

const CollationCase kCollationCases[] = {
    {"NOCASE column, update", kNocase, "UPDATE g SET grad = 'MILAN'", ChangeGrad, "MILAN|1"},
    {"NOCASE column, delete", kNocase, "UPDATE g SET grad = 'MILAN'", DeleteRow, "MILAN|1"},
    {"RTRIM column, update", kRtrim, "UPDATE g SET grad = 'Milan  '", ChangeGrad, "Milan  |1"},
    {"RTRIM column, delete", kRtrim, "UPDATE g SET grad = 'Milan  '", DeleteRow, "Milan  |1"},
    {"NOCASE key, update", kNocaseKey, "UPDATE g SET grad = 'MILAN'", ChangeBroj, "MILAN|1"},
    {"NOCASE key, delete", kNocaseKey, "UPDATE g SET grad = 'MILAN'", DeleteRow, "MILAN|1"},
};

// Gives each row as grad|broj, joined by commas. The tables here hold one row, so the order
// group_concat takes does not matter.
std::string Rows(const TestDatabase& db) { return db.Scalar("SELECT group_concat(grad || '|' || broj, ',') FROM g"); }

TEST(SendRules, AValueAnotherProgramChangedIsAConflictWhateverTheColumnsCollation) {
  for (const CollationCase& k : kCollationCases) {
    SCOPED_TRACE(k.name);
    TestDatabase db(1);
    db.Exec(k.schema);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection, "SELECT * FROM g");
    // Must come after the recordset has read its row: it still holds 'Milan' as the value read
    // while the file now has another spelling.
    db.Exec(k.otherWriter);
    k.change(*rs);
    // A comparison by the column's collation alone would match the changed row, and our send would
    // overwrite or delete the other writer's value. Compared byte for byte, no row matches.
    EXPECT_EQ(SendError(*rs).Number(), EN::RowNotLocatable);
    EXPECT_EQ(Rows(db), k.stored) << "the other program's value stays";
  }
}

// The other side of the test above: the exact comparison must not turn away a row that nobody else
// touched.
TEST(SendRules, AnUnchangedRowIsStillFoundUnderEveryCollation) {
  for (const char* schema : {kNocase, kRtrim, kNocaseKey}) {
    SCOPED_TRACE(schema);
    TestDatabase db(1);
    db.Exec(schema);
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection, "SELECT * FROM g");
    rs->Fields("broj").SetValue(Value::Integer(2));
    rs->UpdateBatch();
    EXPECT_NE(Rows(db).find("Milan|2"), std::string::npos) << Rows(db);
    // A delete compares every column as read, so it finds the row only if the recordset took over
    // broj 2 after the update. With the old 1 it would report a conflict.
    rs->Delete();
    rs->UpdateBatch();
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM g"), "0");
  }
}

struct RollbackCase {
  const char* name;
  const char* schema;  // table t (id, v) with rows 1 'a', 2 'b', 3 'c'
  Value refused;       // the value for row 2 that the table's rule refuses by ending the transaction
  const char* reason;  // what the message says of it
};

// In SQLite, ROLLBACK undoes the whole transaction and not just the failing statement, and the
// open savepoints go with it. The two cases reach this by different roads, a trigger and a column
// constraint.
const RollbackCase kRollbackCases[] = {
    {"a trigger raising ROLLBACK",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(10)); "
     "CREATE TRIGGER pazi BEFORE UPDATE ON t WHEN NEW.v = 'bad' BEGIN SELECT RAISE(ROLLBACK, 'v must not be bad'); END;",
     Value::Text("bad"), "v must not be bad"},
    {"a NOT NULL constraint declared ON CONFLICT ROLLBACK",
     "CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(10) NOT NULL ON CONFLICT ROLLBACK);", Value::Null(), "\"v\""},
};

TEST(SendRules, ARuleThatEndsTheTransactionSavesNothingNamesTheRowAndKeepsEverythingPending) {
  for (const RollbackCase& k : kRollbackCases) {
    SCOPED_TRACE(k.name);
    TestDatabase db(1);
    db.Exec(k.schema);
    db.Exec("INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection, "SELECT * FROM t");
    // This good change goes before the refused one, so it shows whether work already done in the
    // transaction is undone and still counted as pending.
    rs->Fields("v").SetValue(Value::Text("ok1"));
    rs->MoveNext();
    rs->Fields("v").SetValue(k.refused);
    rs->MoveNext();
    rs->Fields("v").SetValue(Value::Text("ok3"));
    const RuntimeError e = SendError(*rs);
    EXPECT_EQ(e.Number(), EN::ProviderFailure);
    EXPECT_NE(e.Description().find("id 2"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find(k.reason), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("nothing was saved"), std::string::npos) << e.Description();
    // The savepoint is gone once the transaction has ended, and an error from trying to use it
    // must not take the place of the rule's own message.
    EXPECT_EQ(e.Description().find("savepoint"), std::string::npos) << e.Description();
    EXPECT_EQ(db.Scalar("SELECT group_concat(v) FROM t"), "a,b,c");
    for (long row = 0; row < 3; ++row) {
      rs->Move(row, data::adBookmarkFirst);
      EXPECT_EQ(rs->Status(), data::adRecModified) << "row " << row + 1 << " still waits";
    }
    // Only row 2 is corrected. The result can be ok1,ok2,ok3 only if rows 1 and 3 were still
    // pending from the failed send.
    rs->Move(1, data::adBookmarkFirst);
    rs->Fields("v").SetValue(Value::Text("ok2"));
    rs->UpdateBatch();
    EXPECT_EQ(db.Scalar("SELECT group_concat(v) FROM t"), "ok1,ok2,ok3");
  }
}

// SQLite matches table names without regard to the case of ASCII letters, so each trigger does
// fire on its table. A search for triggers that compared the names exactly would miss it.
struct TriggerCase {
  const char* name;
  const char* table;
  const char* triggerOn;
};

const TriggerCase kTriggerCases[] = {
    {"table t, trigger ON T", "t", "T"},
    {"table T, trigger ON t", "T", "t"},
    {"table Tabela, trigger ON \"TABELA\"", "Tabela", "\"TABELA\""},
};

TEST(SendRules, ATriggerNamingItsTableInAnotherCaseStillGetsTheRowItsOwnSavepoint) {
  for (const TriggerCase& k : kTriggerCases) {
    SCOPED_TRACE(k.name);
    TestDatabase db(1);
    // RAISE(FAIL) stops the statement but keeps what it has already done, here the insert into
    // zapis. Unless the row's own savepoint is rolled back, zapis ends as bad,ok.
    db.Exec(std::string("CREATE TABLE ") + k.table + " (id INTEGER PRIMARY KEY, v VARCHAR(10)); INSERT INTO " +
            k.table + " VALUES (1, 'a'), (2, 'b'); CREATE TABLE zapis (v); CREATE TRIGGER pazi BEFORE UPDATE ON " +
            k.triggerOn +
            " BEGIN INSERT INTO zapis VALUES (NEW.v); SELECT RAISE(FAIL, 'v must not be bad') WHERE NEW.v = 'bad'; END;");
    auto connection = db.Connect();
    auto rs = db.OpenClient(connection, std::string("SELECT * FROM ") + k.table);
    rs->Fields("v").SetValue(Value::Text("bad"));
    rs->MoveNext();
    rs->Fields("v").SetValue(Value::Text("ok"));
    const RuntimeError e = SendError(*rs);
    EXPECT_NE(e.Description().find("v must not be bad"), std::string::npos) << e.Description();
    EXPECT_EQ(db.Scalar("SELECT group_concat(v) FROM zapis"), "ok") << "the refused row's trigger wrote nothing";
    // Unlike a rule that rolls back, this one costs only its own row: row 1 keeps 'a', and row 2
    // is saved although the send reports an error.
    EXPECT_EQ(db.Scalar(std::string("SELECT group_concat(v) FROM ") + k.table), "a,ok");
  }
}

}  // namespace
