// A send asks whether a failed row could leave work of a table's rules
// behind, and the answer is remembered by the file's schema version: a
// trigger or an ON CONFLICT rule added after an earlier send, by another
// program, must still give each row its own savepoint.

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Value;
using datatest::SendError;
using datatest::TestDatabase;

struct LaterRule {
  const char* name;
  const char* rule;  // added by another connection after the first send
  bool sameConnection;  // the second send on the first send's connection, or on a new one
};

const LaterRule kLaterRules[] = {
    {"a trigger, a new connection",
     "CREATE TRIGGER pazi BEFORE UPDATE ON t BEGIN INSERT INTO zapis VALUES (NEW.v); "
     "SELECT RAISE(FAIL, 'v must not be bad') WHERE NEW.v = 'bad'; END;",
     false},
    {"a trigger, the same connection",
     "CREATE TRIGGER pazi BEFORE UPDATE ON t BEGIN INSERT INTO zapis VALUES (NEW.v); "
     "SELECT RAISE(FAIL, 'v must not be bad') WHERE NEW.v = 'bad'; END;",
     true},
};

TEST(RulesAddedLater, ATriggerAddedAfterASendStillGetsEachRowItsOwnSavepoint) {
  for (const LaterRule& k : kLaterRules) {
    SCOPED_TRACE(k.name);
    TestDatabase db(1);
    db.Exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v VARCHAR(10)); INSERT INTO t VALUES (1, 'a'), (2, 'b');"
            "CREATE TABLE zapis (v);");
    auto first = db.Connect();
    {
      auto rs = db.OpenClient(first, "SELECT * FROM t");
      rs->Fields("v").SetValue(Value::Text("x"));
      rs->UpdateBatch();  // asks, with no rule on t yet
    }
    db.Exec(k.rule);
    auto connection = k.sameConnection ? first : db.Connect();
    auto rs = db.OpenClient(connection, "SELECT * FROM t");
    rs->Fields("v").SetValue(Value::Text("bad"));
    rs->MoveNext();
    rs->Fields("v").SetValue(Value::Text("ok"));
    const data::RuntimeError e = SendError(*rs);
    EXPECT_NE(e.Description().find("v must not be bad"), std::string::npos) << e.Description();
    EXPECT_EQ(db.Scalar("SELECT group_concat(v) FROM zapis"), "ok") << "the refused row's trigger wrote nothing";
    EXPECT_EQ(db.Scalar("SELECT group_concat(v) FROM t"), "x,ok");
  }
}

}  // namespace
