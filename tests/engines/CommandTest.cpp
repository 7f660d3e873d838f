// A command of the program's own on both engines: values only ever bound,
// rows read by key with their types, a refused value that changes nothing,
// and a transaction whose locked row makes another connection's send wait
// and fail, then go through once it ends.
#include <gtest/gtest.h>

#include <chrono>

#include "data/connection/Command.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/connection/Statement.h"
#include "data/values/TextForm.h"
#include "data/trace/NamedWindow.h"
#include "tests/engines/Backend.h"
#include "tests/support/RecordingListener.h"

namespace {

using data::Value;
using enginetest::Engine;

// Runs commands of bound values over other_, a second connection to the sample database db_, once
// per engine. ReadUser and SetColumn build a command, append its parameters in the order of their
// numbers and run it. Column then asks db_ rather than other_, so a check does not rest on what
// the commanding connection reports. The lock test adds a third connection, whose recordset sends
// a change to a row that other_ holds.
class CommandOnBothEngines : public enginetest::SampleOnEachEngine {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    SampleOnEachEngine::SetUp();
    // A skip raised in the base SetUp only returns from that function, so without this check a
    // skipped test would go on to use db_.
    if (IsSkipped()) return;
    other_ = db_->Connect();
  }
  data::CommandRows ReadUser(long userId, bool lock = false) {
    data::Command read(*other_, "SELECT * FROM tbl_Korisnici WHERE " + data::QuoteIdentifier("UserID") + " = ?1");
    read.AppendParameter(Value::Integer(userId));
    read.SetLockRowsRead(lock);
    return read.Read();
  }
  // Returns the number of rows changed: 1 for a key that exists, 0 for one that does not, such as
  // 999. The column name goes into the text as a quoted identifier because a parameter can stand
  // only for a value.
  long SetColumn(const std::string& column, long userId, const Value& value) {
    data::Command update(*other_, "UPDATE tbl_Korisnici SET " + data::QuoteIdentifier(column) + " = ?1 WHERE " +
                                      data::QuoteIdentifier("UserID") + " = ?2");
    // The order of the calls gives the numbers: the new value is ?1, the key is ?2.
    update.AppendParameter(value);
    update.AppendParameter(Value::Integer(userId));
    return update.Execute();
  }
  std::string Column(const std::string& column, long userId) const {
    return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
  }

  std::shared_ptr<data::Connection> other_;
};

struct Raised {
  std::int32_t number = 0;
  std::string description;
};
// Catches only data::RuntimeError; another exception passes through and fails the test. When
// nothing is raised it records a failure and returns number 0 with an empty description, so the
// caller still runs on.
template <class F>
Raised ErrorOf(F&& call) {
  try {
    call();
  } catch (const data::RuntimeError& e) {
    return {e.Number(), e.Description()};
  }
  ADD_FAILURE() << "no run-time error was raised";
  return {};
}

TEST_P(CommandOnBothEngines, ReadsARowByItsKeyWithItsColumnsAndTypes) {
  const data::CommandRows read = ReadUser(1);
  ASSERT_EQ(read.rows.size(), 1u);
  ASSERT_EQ(read.columns.size(), 7u);
  EXPECT_EQ(read.columns[0].name, "UserID");
  EXPECT_TRUE(read.columns[0].primaryKey);
  EXPECT_EQ(read.rows[0][0], Value::Integer(1));
  EXPECT_EQ(read.rows[0][1], Value::Text("mmarkovic"));
  EXPECT_EQ(read.rows[0][5].kind(), Value::Kind::DateTime);
  EXPECT_TRUE(ReadUser(999).rows.empty());
}

// Text that would end the statement and drop the table is stored as text.
TEST_P(CommandOnBothEngines, AValueIsBoundNeverWrittenIntoTheStatement) {
  const std::string hostile = "x'; DROP TABLE tbl_Korisnici; --";
  EXPECT_EQ(SetColumn("Ime", 2, Value::Text(hostile)), 1);
  EXPECT_EQ(Column("Ime", 2), hostile);
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM tbl_Korisnici"), "12");
  EXPECT_EQ(SetColumn("Ime", 999, Value::Text("niko")), 0) << "no row has that key";
  const std::string born = "1990-05-17";
  // The column's description comes from a read, so the date is bound together with the type of the
  // column it goes into.
  data::ColumnInfo date = ReadUser(2).columns[5];
  data::Command update(*other_, "UPDATE tbl_Korisnici SET \"DatumRodjenja\" = ?1 WHERE \"UserID\" = 2");
  update.AppendParameter(Value::Date({1990, 5, 17}), date);
  EXPECT_EQ(update.Execute(), 1);
  EXPECT_EQ(ReadUser(2).rows[0][5], Value::Date({1990, 5, 17})) << "stored as the layer stores dates";
  // Only the first 10 characters are compared, so a time stored after the date would not matter.
  EXPECT_EQ(Column("DatumRodjenja", 2).substr(0, born.size()), born);
}

TEST_P(CommandOnBothEngines, ARefusedValueChangesNothingAndIsRecordedInErrors) {
  const auto error = ErrorOf([&] { SetColumn("Username", 1, Value::Null()); });
  EXPECT_EQ(error.number, data::ErrorNumber::ProviderFailure);
  EXPECT_NE(error.description.find("Username"), std::string::npos) << error.description;
  EXPECT_GE(other_->Errors().Count(), 1);
  EXPECT_EQ(Column("Username", 1), "mmarkovic");
}

// The learner's send meets the locked row: it waits its bounded time, then
// fails with everything still pending; after the rollback it goes through.
TEST_P(CommandOnBothEngines, ALockedRowMakesAnotherSendWaitAndFailUntilTheTransactionEnds) {
  auto learner = std::make_shared<data::Connection>();
  learner->SetBusyTimeout(300);
  learner->Open(db_->ConnectionString());
  auto rs = db_->OpenClient(learner);
  rs->Fields("Ime").SetValue(Value::Text("Moje"));

  // The transaction opens before the locking read, so that the lock outlasts the statement and
  // holds until RollbackTrans.
  other_->BeginTrans();
  EXPECT_TRUE(other_->InTransaction());
  ASSERT_EQ(ReadUser(1, true).rows.size(), 1u);
  const auto start = std::chrono::steady_clock::now();
  const auto error = ErrorOf([&] { rs->UpdateBatch(); });
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(error.number, data::ErrorNumber::ProviderFailure) << error.description;
  // The limit is 300 ms; the check asks for 250 to leave room for timer differences.
  EXPECT_GE(waited, std::chrono::milliseconds(250)) << "it waited its bounded time";
  EXPECT_LT(waited, std::chrono::seconds(5));
  EXPECT_EQ(rs->Fields("Ime").GetValue(), Value::Text("Moje")) << "the change still waits";
  EXPECT_EQ(Column("Ime", 1), "Milan");

  other_->RollbackTrans();
  EXPECT_FALSE(other_->InTransaction());
  // The same pending change is sent again without being set anew, which shows that the failed send
  // lost nothing.
  rs->UpdateBatch();
  EXPECT_EQ(Column("Ime", 1), "Moje");
  EXPECT_THROW(other_->RollbackTrans(), data::RuntimeError) << "no transaction is under way";
}

TEST_P(CommandOnBothEngines, WhatACommandDoesIsToldUnderTheNameOfItsScope) {
  testsupport::RecordingListener events(false);
  {
    data::trace::NamedWindow named("Drugi korisnik");
    SetColumn("Telefon", 3, Value::Text("011"));
  }
  SetColumn("Telefon", 3, Value::Text("012"));
  const auto told = events.Take();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].window, "Drugi korisnik");
  EXPECT_EQ(told[0].call, "Command.Execute");
  EXPECT_EQ(told[0].rows, 1);
  // The two values are the bound ones, the phone text and the key.
  ASSERT_EQ(told[0].values.size(), 2u);
  EXPECT_NE(told[1].window, "Drugi korisnik") << "the scope has ended";
}

INSTANTIATE_TEST_SUITE_P(Engines, CommandOnBothEngines, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
