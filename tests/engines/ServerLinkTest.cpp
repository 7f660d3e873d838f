// A server reached over a link that a proxy of the test's own slows, freezes
// or cuts at a chosen moment: every call ends within the program's own
// limits (shortened here, so that the cases stay quick), nothing is
// half-saved, and what the learner is told is what happened on the server.

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/engine/ServerWait.h"
#include "tests/data/ErrorOf.h"
#include "tests/engines/Backend.h"
#include "tests/support/LinkProxy.h"
#include "tests/support/PgCluster.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/TempFolder.h"

namespace {

using data::Value;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using Fault = testsupport::LinkProxy::Fault;

constexpr milliseconds kConnectLimit{1000}, kSilenceLimit{1000}, kIdleLimit{2500};
constexpr int kLockWaitMs = 200;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ServerLink : public ::testing::Test {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    setenv("PGPASSFILE", (folder_ / "no-such-file").c_str(), 1);
    data::engine::ServerTimeLimits limits;
    limits.connect = kConnectLimit;
    limits.silence = kSilenceLimit;
    limits.cancelGrace = milliseconds(500);
    limits.noticeAfter = milliseconds(100);
    limits.idleInTransaction = kIdleLimit;
    data::engine::SetServerTimeLimits(limits);
    cluster_ = std::make_unique<testsupport::PgCluster>();
    database_ = cluster_->CreateDatabase();
    cluster_->Exec(database_, testsupport::ServerSampleScript());
    proxy_ = std::make_unique<testsupport::LinkProxy>(cluster_->SocketFolder() /
                                                      (".s.PGSQL." + std::to_string(cluster_->Port())));
  }
  void TearDown() override { data::engine::SetServerTimeLimits({}); }

  std::string ThroughProxy(const std::string& query = "") const {
    return "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:" + std::to_string(proxy_->Port()) + "/" +
           database_ + query + ";User ID=postgres";
  }
  std::shared_ptr<data::Connection> Connect() {
    auto c = std::make_shared<data::Connection>();
    c->SetBusyTimeout(kLockWaitMs);
    c->Open(ThroughProxy());
    return c;
  }
  std::unique_ptr<data::Recordset> OpenUsers(const std::shared_ptr<data::Connection>& c) {
    auto rs = std::make_unique<data::Recordset>();
    rs->SetCursorLocation(data::adUseClient);
    rs->Open("SELECT * FROM tbl_Korisnici ORDER BY \"UserID\"", c, data::adOpenDynamic, data::adLockBatchOptimistic);
    return rs;
  }
  // Changes the telephone of the first `rows` users.
  static void ChangeTelephones(data::Recordset& rs, int rows, const std::string& value) {
    rs.MoveFirst();
    for (int i = 0; i < rows; ++i, rs.MoveNext()) rs.Fields("Telefon").SetValue(Value::Text(value + std::to_string(i + 1)));
  }
  std::string Scalar(const std::string& sql) const { return cluster_->Scalar(database_, sql); }
  int SavedTelephones(const std::string& value) const {
    return std::atoi(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Telefon\" LIKE '" + value + "%'").c_str());
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<testsupport::PgCluster> cluster_;
  std::unique_ptr<testsupport::LinkProxy> proxy_;
  std::string database_;
};

// A server that takes the link and never answers, whatever the string's own
// connect_timeout says (0 is libpq's "wait for ever").
TEST_F(ServerLink, ConnectingEndsWithinTheLimitWhateverTheStringSays) {
  proxy_->Freeze();
  for (const char* query : {"", "?connect_timeout=0", "?connect_timeout=600"}) {
    SCOPED_TRACE(query);
    data::Connection c;
    const auto start = Clock::now();
    try {
      c.Open(ThroughProxy(query));
      ADD_FAILURE() << "the connection opened";
    } catch (const data::RuntimeError& e) {
      EXPECT_TRUE(Holds(e.Description(), "127.0.0.1:" + std::to_string(proxy_->Port()))) << e.Description();
      EXPECT_TRUE(Holds(e.Description(), "within 1 s")) << e.Description();
    }
    EXPECT_LT(Clock::now() - start, kConnectLimit + milliseconds(700));
    EXPECT_EQ(c.State(), data::adStateClosed);
  }
}

// The link goes silent right after the first row's UPDATE reached the
// server, which then holds that row's lock: the send ends by the program's
// deadline, nothing of it is saved, every change still waits, the server lets
// go of the lock by its limit for an idle transaction, and the next send over
// a good link saves every row.
TEST_F(ServerLink, AFrozenSendEndsByTheDeadlineKeepsEveryChangeAndTheServerLetsGoOfTheLocks) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 3, "smrznuto");
  proxy_->AfterSent("smrznuto1", Fault::Freeze);  // the first row's values: its UPDATE runs
  const auto start = Clock::now();
  const data::RuntimeError e = datatest::SendError(*rs);
  const auto took = Clock::now() - start;
  EXPECT_TRUE(proxy_->Struck());
  EXPECT_GE(took, kSilenceLimit);
  EXPECT_LT(took, kSilenceLimit + milliseconds(kLockWaitMs) + milliseconds(1000));
  EXPECT_TRUE(Holds(e.Description(), "did not answer within")) << e.Description();
  EXPECT_TRUE(Holds(e.Description(), "Sending the changes to tbl_korisnici")) << e.Description();
  EXPECT_EQ(SavedTelephones("smrznuto"), 0);

  // Another learner's change of the locked row waits until the server's idle limit ends that session.
  const auto other = Clock::now();
  cluster_->Exec(database_, "SET lock_timeout = '20s'; UPDATE tbl_Korisnici SET \"Ime\" = 'drugi' WHERE \"UserID\" = 1");
  EXPECT_GT(Clock::now() - other, milliseconds(500)) << "the row was locked";
  EXPECT_LT(Clock::now() - start, kIdleLimit + milliseconds(1500));

  rs->MoveFirst();
  EXPECT_NE(rs->Status() & data::adRecModified, 0) << "the change still waits";
  rs->UpdateBatch();
  EXPECT_EQ(SavedTelephones("smrznuto"), 3);
}

// Stands in for the window's note: asks to stop once the call has waited a
// few rounds, and freezes every link first, the cancel's own too.
class StopAfterAWhile final : public data::engine::WaitObserver {
 public:
  explicit StopAfterAWhile(testsupport::LinkProxy& proxy) : proxy_(proxy) {}
  void WaitBegins() override { ++begun; }
  bool KeepWaiting() override {
    if (++rounds == 1) proxy_.Freeze();
    return rounds < 3;
  }
  void WaitEnds() override { ++ended; }
  int begun = 0, rounds = 0, ended = 0;

 private:
  testsupport::LinkProxy& proxy_;
};

// "Prekini" while the link is frozen: the cancel request cannot reach the
// server either, yet the call ends a moment later, long before the silence
// limit, as a failure that saved nothing.
TEST_F(ServerLink, StoppingACallOnAFrozenLinkEndsItAtOnceAndSavesNothing) {
  data::engine::ServerTimeLimits limits = data::engine::CurrentServerTimeLimits();
  limits.silence = std::chrono::seconds(30);
  data::engine::SetServerTimeLimits(limits);
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 2, "prekinuto");
  StopAfterAWhile person(*proxy_);
  data::engine::SetWaitObserver(&person);
  proxy_->AfterSent("prekinuto1", Fault::Freeze);
  const auto start = Clock::now();
  const data::RuntimeError e = datatest::SendError(*rs);
  const auto took = Clock::now() - start;
  data::engine::SetWaitObserver(nullptr);
  EXPECT_EQ(person.begun, 1);
  EXPECT_EQ(person.ended, 1);
  EXPECT_LT(took, limits.noticeAfter + limits.cancelGrace + milliseconds(1000));
  EXPECT_TRUE(Holds(e.Description(), "stopped with \"Prekini\"")) << e.Description();
  proxy_->Heal();
  EXPECT_EQ(SavedTelephones("prekinuto"), 0);
  rs->MoveFirst();
  EXPECT_NE(rs->Status() & data::adRecModified, 0) << "the change still waits";
}

// "Prekini" while connecting to a server that takes the link and never answers.
TEST_F(ServerLink, StoppingAConnectionUnderWayEndsItAtOnce) {
  data::engine::ServerTimeLimits limits = data::engine::CurrentServerTimeLimits();
  limits.connect = std::chrono::seconds(30);
  data::engine::SetServerTimeLimits(limits);
  proxy_->Freeze();
  StopAfterAWhile person(*proxy_);
  data::engine::SetWaitObserver(&person);
  data::Connection c;
  const auto start = Clock::now();
  std::string said;
  try {
    c.Open(ThroughProxy());
  } catch (const data::RuntimeError& e) {
    said = e.Description();
  }
  data::engine::SetWaitObserver(nullptr);
  EXPECT_LT(Clock::now() - start, limits.noticeAfter + milliseconds(1000));
  EXPECT_TRUE(Holds(said, "stopped with \"Prekini\"")) << said;
  EXPECT_EQ(person.begun, 1);
  EXPECT_EQ(person.ended, 1);
  EXPECT_EQ(c.State(), data::adStateClosed);
}

// The COMMIT of a send of three changed rows and a new one reaches the
// server (or, in one case, does not), and its answer never comes back. The
// program reads the rows again before it says anything: what it then says,
// and what the recordset still holds pending, is what the server holds.
TEST_F(ServerLink, ACommitWhoseAnswerIsLostIsSettledByReadingTheRowsBack) {
  struct Case {
    const char* name;
    Fault fault;
    bool otherWriterChangesRow2;  // after the commit, before the program reads back
    int saved;                    // rows of the four the program must say were saved
  } cases[] = {
      {"the link is cut after COMMIT", Fault::Cut, false, 4},
      {"the link goes silent after COMMIT", Fault::Freeze, false, 4},
      {"the link is cut before COMMIT reaches the server", Fault::CutBefore, false, 0},
      {"another writer changes a row right after the commit", Fault::Cut, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    database_ = cluster_->CreateDatabase();
    cluster_->Exec(database_, testsupport::ServerSampleScript());
    auto connection = Connect();
    auto rs = OpenUsers(connection);
    ChangeTelephones(*rs, 3, "poslato");
    rs->AddNew();
    rs->Fields("Username").SetValue(Value::Text("novi"));
    rs->Fields("Telefon").SetValue(Value::Text("poslato-novi"));
    std::function<void()> meanwhile;
    if (c.otherWriterChangesRow2)
      meanwhile = [&] { cluster_->Exec(database_, "UPDATE tbl_Korisnici SET \"Telefon\" = 'drugi' WHERE \"UserID\" = 2"); };
    proxy_->AfterSent("COMMIT", c.fault, meanwhile);

    std::string said;
    try {
      rs->UpdateBatch();
    } catch (const data::RuntimeError& e) {
      said = e.Description();
    }
    EXPECT_TRUE(proxy_->Struck());
    EXPECT_EQ(SavedTelephones("poslato"), c.saved);
    if (c.saved == 4) {
      EXPECT_EQ(said, "") << "every row was saved, and nothing else is to be said";
    } else {
      EXPECT_TRUE(Holds(said, "answer to the commit")) << said;
      EXPECT_TRUE(Holds(said, std::to_string(c.saved) + " of 4 rows were saved")) << said;
      EXPECT_FALSE(Holds(said, "another user")) << said;
    }
    if (c.otherWriterChangesRow2) EXPECT_TRUE(Holds(said, "UserID 2")) << said;

    // The rows the server holds as sent wait no more; the others still do.
    rs->MoveFirst();
    for (int row = 1; row <= 3; ++row, rs->MoveNext()) {
      SCOPED_TRACE(row);
      const bool saved = c.saved > 0 && !(c.otherWriterChangesRow2 && row == 2);
      EXPECT_EQ((rs->Status() & data::adRecModified) != 0, !saved);
    }
    // A next send of the learner's own rows meets no false conflict.
    rs->MoveFirst();
    rs->Fields("Ime").SetValue(Value::Text("opet"));
    if (c.otherWriterChangesRow2) {
      const data::RuntimeError e = datatest::SendError(*rs);
      EXPECT_TRUE(Holds(e.Description(), "UserID 2")) << "only the row another writer changed conflicts: " << e.Description();
      EXPECT_FALSE(Holds(e.Description(), "UserID 1")) << e.Description();
    } else {
      rs->UpdateBatch();
      EXPECT_EQ(SavedTelephones("poslato"), 4);
    }
    EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "opet");
    EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Username\" = 'novi'"), "1") << "the new row once";
  }
}

// The answer to COMMIT is lost and the server cannot be reached again to
// read the rows back: the learner is told so, and nothing the learner did is
// dropped; once the server is back, Resync and a send save the rows.
TEST_F(ServerLink, ACommitThatCannotBeSettledSaysSoAndKeepsEveryChange) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 2, "neznano");
  proxy_->AfterSent("COMMIT", Fault::Cut, [&] { cluster_->Stop(); });
  const data::RuntimeError e = datatest::SendError(*rs);
  EXPECT_TRUE(Holds(e.Description(), "could not be read again")) << e.Description();
  EXPECT_TRUE(Holds(e.Description(), "Every change still waits")) << e.Description();
  rs->MoveFirst();
  EXPECT_NE(rs->Status() & data::adRecModified, 0);

  cluster_->Start();
  rs->Resync(data::adAffectAll, data::adResyncUnderlyingValues);
  rs->UpdateBatch();
  EXPECT_EQ(SavedTelephones("neznano"), 2);
}

}  // namespace

// A send's rows over a link of 10 ms a round trip: the engine sends them all
// before it waits, so a send waits for the server a few times however many
// rows it carries (the proxy counts the times the program spoke after the
// server's answer), and a refused row and another writer's change among them
// leave every other row saved.
class ServerPipeline : public ServerLink {
 protected:
  void SetUp() override {
    ServerLink::SetUp();
    if (IsSkipped()) return;
    cluster_->Exec(database_,
                   "INSERT INTO tbl_Korisnici (\"Username\", \"Ime\", \"Prezime\") "
                   "SELECT 'korisnik' || i, 'Ime', 'Prezime' || i FROM generate_series(1, 200) i");
    proxy_->Delay(std::chrono::microseconds(5000));
  }
  // The round trips of one UpdateBatch of the rows changed; what it threw, if anything.
  std::size_t TurnsOfSend(data::Recordset& rs, std::string* error = nullptr) {
    proxy_->ResetTurns();
    try {
      rs.UpdateBatch();
    } catch (const data::RuntimeError& e) {
      if (error) *error = e.Description();
      else ADD_FAILURE() << e.Description();
    }
    return proxy_->Turns();
  }
};

TEST_F(ServerPipeline, ASendOfAnySizeWaitsForTheServerAFewTimes) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  // The first send may also drop on the server what opening the rows prepared.
  ChangeTelephones(*rs, 1, "prvi");
  TurnsOfSend(*rs);
  ChangeTelephones(*rs, 2, "mali");
  const std::size_t small = TurnsOfSend(*rs);
  ChangeTelephones(*rs, 200, "veliki");
  const std::size_t large = TurnsOfSend(*rs);
  EXPECT_EQ(SavedTelephones("mali"), 0) << "overwritten by the large send";
  EXPECT_EQ(SavedTelephones("veliki"), 200);
  EXPECT_LE(small, 3u) << "BEGIN, the rows, COMMIT";
  EXPECT_EQ(large, small) << "a row costs no round trip of its own";

}

TEST_F(ServerPipeline, ARefusedRowAndAConflictAmongThemLeaveEveryOtherRowSaved) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 200, "poslato");
  rs->MoveFirst();
  rs->Move(99);
  const Value refusedId = rs->Fields("UserID").GetValue();
  rs->Fields("Username").SetValue(Value::Text(""));  // breaks the table's CHECK
  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("novi"));
  rs->Update();
  cluster_->Exec(database_, "UPDATE tbl_Korisnici SET \"Telefon\" = 'drugi' WHERE \"UserID\" = 150");
  std::string error;
  const std::size_t turns = TurnsOfSend(*rs, &error);
  EXPECT_TRUE(Holds(error, "2 of 201 changed rows")) << error;
  EXPECT_TRUE(Holds(error, "was refused")) << error;
  EXPECT_TRUE(Holds(error, "was changed by another user")) << error;
  EXPECT_EQ(SavedTelephones("poslato"), 198);
  EXPECT_EQ(Scalar("SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = 150"), "drugi");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Username\" = '' OR \"UserID\" = " +
                   std::to_string(refusedId.AsInteger()) + " AND \"Telefon\" LIKE 'poslato%'"),
            "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Username\" = 'novi'"), "1");
  EXPECT_LE(turns, 6u) << "the refusal and the reading back cost one each";

  // Both rows still wait, marked; the new row shows the number the server gave it.
  rs->MoveLast();
  EXPECT_EQ(rs->Fields("UserID").GetValue().AsInteger(),
            std::atoll(Scalar("SELECT \"UserID\" FROM tbl_Korisnici WHERE \"Username\" = 'novi'").c_str()));
  rs->SetFilter(data::adFilterConflictingRecords);
  EXPECT_EQ(rs->RecordCount(), 2);
}

// The trace tells each statement of the pipeline as it ran, in the order
// sent: a row saved, a row refused (its savepoint undone), a row another
// writer changed (then read back), each with its values and their types.
TEST_F(ServerPipeline, TheTraceTellsEachRowsStatementsInTheOrderSent) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 3, "t");
  rs->MoveFirst();
  rs->MoveNext();
  rs->Fields("Username").SetValue(Value::Text(""));
  cluster_->Exec(database_, "UPDATE tbl_Korisnici SET \"Telefon\" = 'drugi' WHERE \"UserID\" = 3");
  testsupport::RecordingListener listener(false);
  std::string error;
  TurnsOfSend(*rs, &error);
  EXPECT_TRUE(Holds(error, "2 of 3 changed rows")) << error;
  std::vector<std::string> told;
  std::vector<data::trace::Event> updates;
  for (const data::trace::Event& e : listener.Events()) {
    if (e.kind != data::trace::EventKind::Statement && e.kind != data::trace::EventKind::Transaction) continue;
    const std::string sql = e.sql.str();
    told.push_back(sql.substr(0, sql.find(' ', sql.find(' ') + 1)));
    if (sql.rfind("UPDATE", 0) == 0) updates.push_back(e);
  }
  const std::string update = "UPDATE \"tbl_korisnici\"", savepoint = "SAVEPOINT tralmona_row",
                    release = "RELEASE tralmona_row";
  // Each row: its savepoint, its statement, its release (a refused row's savepoint undone first).
  const std::vector<std::string> expected{"BEGIN",
                                          savepoint, update, release,
                                          savepoint, update, "ROLLBACK TO", release,
                                          savepoint, update, release,
                                          "SELECT \"UserID\",",  // the conflict read back
                                          "COMMIT"};
  EXPECT_EQ(told, expected);
  ASSERT_EQ(updates.size(), 3u);
  EXPECT_EQ(updates[0].outcome, data::trace::Outcome::Done);
  EXPECT_EQ(updates[0].rows, 1);
  EXPECT_EQ(updates[1].outcome, data::trace::Outcome::Refused);
  EXPECT_EQ(updates[2].outcome, data::trace::Outcome::Conflict);
  for (const data::trace::Event& e : updates) EXPECT_EQ(e.call, "UpdateBatch");
  ASSERT_GE(updates[0].values.size(), 2u);
  EXPECT_EQ(updates[0].values.begin()[0].AsText(), "t1");
  EXPECT_EQ(updates[0].values.begin()[1].kind(), Value::Kind::Integer) << "the key as a number";
}

// A trigger of the table may act for a row whose statement then changes
// nothing (it keeps the row as it was): that row's savepoint undoes what
// the trigger did, so such a table's rows each wait for their answer.
TEST_F(ServerPipeline, WhatATriggerDidForARowThatChangedNothingIsUndone) {
  cluster_->Exec(database_,
                 "CREATE TABLE tbl_Dnevnik (\"UserID\" INTEGER);"
                 "CREATE FUNCTION zapisi() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "INSERT INTO tbl_Dnevnik VALUES (NEW.\"UserID\"); "
                 "IF NEW.\"Telefon\" = 'preskoci' THEN RETURN NULL; END IF; RETURN NEW; END $$;"
                 "CREATE TRIGGER zapis BEFORE UPDATE ON tbl_Korisnici FOR EACH ROW EXECUTE FUNCTION zapisi();");
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  ChangeTelephones(*rs, 3, "t");
  rs->MoveFirst();
  rs->MoveNext();
  rs->Fields("Telefon").SetValue(Value::Text("preskoci"));
  std::string error;
  TurnsOfSend(*rs, &error);
  EXPECT_TRUE(Holds(error, "1 of 3 changed rows")) << error;
  EXPECT_EQ(SavedTelephones("t"), 2);
  EXPECT_EQ(Scalar("SELECT string_agg(\"UserID\"::text, ',' ORDER BY \"UserID\") FROM tbl_Dnevnik"), "1,3");
}
