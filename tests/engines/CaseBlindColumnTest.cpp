// A column whose collation takes text that differs only in case for equal:
// NOCASE on the file, a nondeterministic ICU collation on the server. A send
// must still tell the learner's 'Milan' from another writer's 'MILAN'.

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/data/ErrorOf.h"
#include "tests/engines/Backend.h"

namespace {

using data::Value;
using enginetest::Engine;
namespace EN = data::ErrorNumber;

// Each test starts with 'Milan' and 'Ana' in a table of its own, already read into a client
// recordset, so a later Exec acts as a writer the recordset has not seen.
class CaseBlindColumn : public enginetest::SampleOnEachEngine {
 protected:
  void SetUp() override {
    SampleOnEachEngine::SetUp();
    // A skip in the base returns only from the base's SetUp, and db_ is then still null.
    if (IsSkipped()) return;
    if (OnServer()) {
      // Level 2 strength compares letters and accents but not case. The collation must be
      // nondeterministic, or PostgreSQL would still tell apart texts whose bytes differ.
      db_->Exec("CREATE COLLATION case_blind (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
      db_->Exec("CREATE TABLE imena (\"id\" integer PRIMARY KEY, \"ime\" text COLLATE case_blind)");
    } else {
      db_->Exec("CREATE TABLE imena (\"id\" integer PRIMARY KEY, \"ime\" text COLLATE NOCASE)");
    }
    db_->Exec("INSERT INTO imena (\"id\", \"ime\") VALUES (1, 'Milan'), (2, 'Ana')");
    // Checks the premise: 'MILAN' must find the stored 'Milan'. On a column that minds case, the
    // conflict tests would pass without proving anything.
    ASSERT_EQ(db_->Scalar("SELECT count(*) FROM imena WHERE \"ime\" = 'MILAN'"), "1") << "the column ignores case";
    connection_ = db_->Connect();
    rs_ = db_->OpenClient(connection_, "SELECT * FROM imena ORDER BY \"id\"");
  }
  std::string Name(int id) const {
    return db_->Scalar("SELECT \"ime\" FROM imena WHERE \"id\" = " + std::to_string(id));
  }

  std::shared_ptr<data::Connection> connection_;
  std::unique_ptr<data::Recordset> rs_;
};

TEST_P(CaseBlindColumn, AnEditIsSent) {
  rs_->MoveFirst();
  rs_->Fields("ime").SetValue(Value::Text("MILAN"));
  rs_->UpdateBatch();
  EXPECT_EQ(Name(1), "MILAN");
  // The second edit starts from 'MILAN', so its send must look for that and not for the 'Milan'
  // first read.
  rs_->Fields("ime").SetValue(Value::Text("Mile"));
  rs_->UpdateBatch();
  EXPECT_EQ(Name(1), "Mile") << "the row is found by what the last send left";
}

TEST_P(CaseBlindColumn, ANewRowIsSentAndReadBack) {
  rs_->AddNew();
  rs_->Fields("id").SetValue(Value::Integer(3));
  rs_->Fields("ime").SetValue(Value::Text("Vesna"));
  rs_->UpdateBatch();
  EXPECT_EQ(Name(3), "Vesna");
}

TEST_P(CaseBlindColumn, AnotherWritersChangeOfCaseOnlyIsAConflictAndKept) {
  // The recordset still holds 'Milan'. Compared by the column's collation alone, the two would be
  // equal and the send would overwrite this change.
  db_->Exec("UPDATE imena SET \"ime\" = 'MILAN' WHERE \"id\" = 1");
  rs_->MoveFirst();
  rs_->Fields("ime").SetValue(Value::Text("Mile"));
  const data::RuntimeError e = datatest::SendError(*rs_);
  EXPECT_EQ(e.Number(), EN::RowNotLocatable);
  EXPECT_NE(e.Description().find("changed by another user"), std::string::npos) << e.Description();
  EXPECT_EQ(Name(1), "MILAN") << "the other writer's value is never overwritten";
  rs_->MoveFirst();
  EXPECT_EQ(rs_->Fields("ime").UnderlyingValue().AsText(), "MILAN") << "read back in the send";
}

TEST_P(CaseBlindColumn, ADeleteIsSent) {
  rs_->MoveFirst();
  rs_->Delete();
  rs_->UpdateBatch();
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM imena"), "1");
}

TEST_P(CaseBlindColumn, ADeleteOfARowAnotherWriterChangedInCaseOnlyIsAConflict) {
  db_->Exec("UPDATE imena SET \"ime\" = 'milan' WHERE \"id\" = 1");
  // The delete likewise looks for the 'Milan' it read, and must not accept 'milan' in its place.
  rs_->MoveFirst();
  rs_->Delete();
  EXPECT_EQ(datatest::SendError(*rs_).Number(), EN::RowNotLocatable);
  EXPECT_EQ(Name(1), "milan") << "the row another writer changed stays";
}

INSTANTIATE_TEST_SUITE_P(Engines, CaseBlindColumn, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
