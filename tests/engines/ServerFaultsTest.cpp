// What only a database server does to a program: stop, refuse a login, hold
// a lock from another connection, be out of reach. Each case runs on a
// cluster of its own, since some stop it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/engine/Open.h"
#include "data/sample/ServerSample.h"
#include "tests/data/ErrorOf.h"
#include "tests/engines/Backend.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TempFolder.h"

namespace {

using data::Value;
using Clock = std::chrono::steady_clock;

// Another program's connection, straight through libpq.
class RawSession {
 public:
  explicit RawSession(const std::string& uri) : conn_(PQconnectdb((uri + "&user=postgres").c_str())) {
    EXPECT_EQ(PQstatus(conn_), CONNECTION_OK) << PQerrorMessage(conn_);
  }
  ~RawSession() { PQfinish(conn_); }
  std::string Run(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    std::string value = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK)
      value = "failed: " + std::string(PQresultErrorMessage(r));
    PQclear(r);
    return value;
  }

 private:
  PGconn* conn_;
};

class ServerFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    // No password file of the machine's user takes part.
    setenv("PGPASSFILE", (folder_ / "no-such-file").c_str(), 1);
    cluster_ = std::make_unique<testsupport::PgCluster>();
    database_ = cluster_->CreateDatabase();
    cluster_->Exec(database_, testsupport::ServerSampleScript());
  }
  void TearDown() override { data::engine::SetPasswordPrompt(nullptr); }

  std::shared_ptr<data::Connection> Connect(int busyTimeoutMs = 2000) {
    auto c = std::make_shared<data::Connection>();
    c->SetBusyTimeout(busyTimeoutMs);
    c->Open(cluster_->ConnectionString(database_));
    return c;
  }
  std::unique_ptr<data::Recordset> OpenUsers(const std::shared_ptr<data::Connection>& c) {
    auto rs = std::make_unique<data::Recordset>();
    rs->SetCursorLocation(data::adUseClient);
    rs->Open("SELECT * FROM tbl_Korisnici", c, data::adOpenDynamic, data::adLockBatchOptimistic);
    return rs;
  }
  std::string Scalar(const std::string& sql) { return cluster_->Scalar(database_, sql); }
  // Waits, query by query, until the server says so; false when it never does.
  bool AwaitScalar(const std::string& sql, const std::string& expected) {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Clock::now() < deadline)
      if (Scalar(sql) == expected) return true;
    return false;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<testsupport::PgCluster> cluster_;
  std::string database_;
};

// The server stops while a send of 10,000 rows is half done: nothing of it
// stays, every change still waits, and the next send after the restart saves it.
TEST_F(ServerFaults, AServerStoppedDuringASendKeepsNothingOfItAndTheNextSendSavesIt) {
  constexpr int kRows = 10000;
  cluster_->Exec(database_,
                 "INSERT INTO tbl_Korisnici (\"Username\") SELECT 'user' || i FROM generate_series(13, 10000) i;"
                 "CREATE FUNCTION hold_half_way() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                 "IF NEW.\"UserID\" = 5000 THEN PERFORM pg_advisory_xact_lock(42); END IF; RETURN NEW; END $$;"
                 "CREATE TRIGGER hold BEFORE UPDATE ON tbl_Korisnici FOR EACH ROW EXECUTE FUNCTION hold_half_way();");
  auto connection = Connect(120000);  // the send waits at row 5000 until the server goes
  auto rs = OpenUsers(connection);
  ASSERT_EQ(rs->RecordCount(), kRows);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) rs->Fields("Telefon").SetValue(Value::Text("novi"));

  std::thread stopper([&] {
    RawSession holder(cluster_->Uri(database_));
    holder.Run("SELECT pg_advisory_lock(42)");
    const bool halfWay = AwaitScalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted", "1");
    EXPECT_TRUE(halfWay) << "the send never reached its half";
    cluster_->Stop();
  });
  const data::RuntimeError e = datatest::SendError(*rs);
  stopper.join();
  EXPECT_NE(e.Description().find("nothing was saved and every change still waits"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("connection"), std::string::npos) << e.Description();

  cluster_->Start();
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Telefon\" = 'novi'"), "0") << "nothing partial";
  rs->MoveLast();
  EXPECT_NE(rs->Status() & data::adRecModified, 0);
  cluster_->Exec(database_, "DROP TRIGGER hold ON tbl_Korisnici");
  rs->UpdateBatch();
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Telefon\" = 'novi'"), std::to_string(kRows));
}

TEST_F(ServerFaults, AConnectionTheServerDroppedWhileIdleIsMadeAgainAtItsNextUse) {
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  cluster_->Stop();
  cluster_->Start();
  rs->MoveFirst();
  rs->Fields("Ime").SetValue(Value::Text("posle"));
  rs->UpdateBatch();
  EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "posle");
  rs->Requery();
  EXPECT_EQ(rs->RecordCount(), 12);
}

// Another program's transaction holds a row: the send waits about as long as
// for a locked file, then fails as a whole and loses nothing.
TEST_F(ServerFaults, ARowLockedByAnotherConnectionEndsTheSendAfterTheWaitAndLosesNothing) {
  RawSession other(cluster_->Uri(database_));
  other.Run("BEGIN");
  other.Run("UPDATE tbl_Korisnici SET \"Ime\" = 'drzim' WHERE \"UserID\" = 2");
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  rs->MoveFirst();
  rs->Fields("Telefon").SetValue(Value::Text("prvi"));
  rs->MoveNext();
  rs->Fields("Telefon").SetValue(Value::Text("drugi"));
  const auto start = Clock::now();
  const data::RuntimeError e = datatest::SendError(*rs);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(e.Description().find("lock"), std::string::npos) << e.Description();
  EXPECT_NE(e.Description().find("nothing was saved"), std::string::npos) << e.Description();
  ASSERT_GE(connection->Errors().Count(), 1);
  EXPECT_EQ(connection->Errors().Item(0).SQLState, "55P03");
  EXPECT_EQ(Scalar("SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "064 111 2233");

  other.Run("ROLLBACK");
  rs->UpdateBatch();
  EXPECT_EQ(Scalar("SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "prvi");
  EXPECT_EQ(Scalar("SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = 2"), "drugi");
}

TEST_F(ServerFaults, AServerOutOfReachIsNamedWithinFiveSeconds) {
  // A loopback port that was free a moment ago: nothing listens there.
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  const std::string port = std::to_string(ntohs(address.sin_port));
  close(s);

  data::Connection c;
  const auto start = Clock::now();
  try {
    c.Open("Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:" + port + "/skola;User ID=ucenik");
    ADD_FAILURE() << "the connection opened";
  } catch (const data::RuntimeError& e) {
    EXPECT_NE(e.Description().find("127.0.0.1:" + port), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("cannot be reached"), std::string::npos) << e.Description();
  }
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(c.State(), data::adStateClosed);
}

TEST_F(ServerFaults, AWrongPasswordIsRefusedClearlyAndNeverShown) {
  const std::string wrong = "pogresna-lozinka-9", right = "tacna-lozinka-7";
  cluster_->Exec(database_, "CREATE ROLE ucenik LOGIN PASSWORD '" + right + "'");
  const auto passwords = folder_ / "pgpass";
  auto usePasswordFile = [&](const std::string& password) {
    std::ofstream(passwords) << "*:*:*:ucenik:" << password << "\n";
    chmod(passwords.c_str(), 0600);
    setenv("PGPASSFILE", passwords.c_str(), 1);
  };
  const std::string string = cluster_->ConnectionString(database_, "ucenik");

  usePasswordFile(wrong);
  data::Connection c;
  try {
    c.Open(string);
    ADD_FAILURE() << "the connection opened";
  } catch (const data::RuntimeError& e) {
    EXPECT_EQ(e.Description().find(wrong), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("password is wrong"), std::string::npos) << e.Description();
    ASSERT_EQ(c.Errors().Count(), 1);
    EXPECT_EQ(c.Errors().Item(0).SQLState, "28P01");
    EXPECT_EQ(c.Errors().Item(0).Description.find(wrong), std::string::npos);
  }
  usePasswordFile(right);
  c.Open(string);
  EXPECT_EQ(c.State(), data::adStateOpen);
}

TEST_F(ServerFaults, ThePasswordIsAskedForWhenTheServerWantsOneAndNoFileHasIt) {
  cluster_->Exec(database_, "CREATE ROLE ucenik LOGIN PASSWORD 'tacna'; CREATE ROLE drugi LOGIN PASSWORD 'tacna'");
  data::engine::PasswordQuestion asked;
  int questions = 0;
  data::engine::SetPasswordPrompt([&](const data::engine::PasswordQuestion& q) -> std::optional<std::string> {
    asked = q;
    ++questions;
    return q.user == "ucenik" ? std::optional<std::string>("tacna") : std::nullopt;
  });
  auto c = std::make_shared<data::Connection>();
  c->Open(cluster_->ConnectionString(database_, "ucenik"));
  EXPECT_EQ(asked.user, "ucenik");
  EXPECT_EQ(asked.database, database_);
  cluster_->Exec(database_, "GRANT SELECT ON tbl_Korisnici TO ucenik");
  auto rs = OpenUsers(c);  // the reader's own connection asks no second time
  EXPECT_EQ(rs->RecordCount(), 12);
  EXPECT_EQ(questions, 1);

  data::Connection declined;
  try {
    declined.Open(cluster_->ConnectionString(database_, "drugi"));
    ADD_FAILURE() << "the connection opened";
  } catch (const data::RuntimeError& e) {
    EXPECT_NE(e.Description().find("asks for the password"), std::string::npos) << e.Description();
  }
}

TEST_F(ServerFaults, APasswordWrittenIntoTheConnectionStringIsRefused) {
  for (const std::string string :
       {"Provider=PostgreSQL;Data Source=postgresql://ucenik:tajna@127.0.0.1:1/skola",
        "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola?password=tajna",
        "Provider=PostgreSQL;Data Source=postgresql://127.0.0.1:1/skola;Password=tajna"}) {
    SCOPED_TRACE(string);
    data::Connection c;
    try {
      c.Open(string);
      ADD_FAILURE() << "the connection opened";
    } catch (const data::RuntimeError& e) {
      EXPECT_NE(e.Description().find("never written into"), std::string::npos) << e.Description();
      EXPECT_EQ(e.Description().find("tajna"), std::string::npos) << e.Description();
    }
  }
}

// Chapter 3.6 browses a detached recordset: the server sees no connection of the program then.
TEST_F(ServerFaults, ADetachedRecordsetHoldsNoConnectionToTheServer) {
  const std::string ours = "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'tralmona'";
  auto connection = Connect();
  auto rs = OpenUsers(connection);
  rs->MoveLast();
  rs->SetActiveConnection(nullptr);
  connection->Close();
  EXPECT_TRUE(AwaitScalar(ours, "0"));
  rs->MoveFirst();
  rs->Fields("Ime").SetValue(Value::Text("odvojeno"));
  EXPECT_EQ(Scalar(ours), "0");
  auto again = Connect();
  rs->SetActiveConnection(again);
  rs->UpdateBatch();
  EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "odvojeno");
}

}  // namespace

namespace {

TEST_F(ServerFaults, TheSampleIsCreatedInAnEmptyDatabaseOnlyAndNothingChangesWhenOneOfItsPartsIsThere) {
  const std::string empty = cluster_->CreateDatabase();
  const std::string string = cluster_->ConnectionString(empty);
  data::sample::CreateServerSample(string);
  EXPECT_EQ(cluster_->Scalar(empty, "SELECT count(*) FROM qry_Korisnici"), "12");
  EXPECT_EQ(cluster_->Scalar(empty, "SELECT count(*) FROM qry_Tekstovi"), "5");
  EXPECT_EQ(datatest::ErrorOf([&] { data::sample::CreateServerSample(string); }), data::ErrorNumber::ProviderFailure);

  const std::string partly = cluster_->CreateDatabase();
  cluster_->Exec(partly, "CREATE VIEW qry_Tekstovi AS SELECT 1 AS x");
  try {
    data::sample::CreateServerSample(cluster_->ConnectionString(partly));
    ADD_FAILURE() << "the sample was created";
  } catch (const data::RuntimeError& e) {
    EXPECT_NE(e.Description().find("qry_tekstovi"), std::string::npos) << e.Description();
    EXPECT_NE(e.Description().find("Nothing was changed"), std::string::npos) << e.Description();
  }
  EXPECT_EQ(cluster_->Scalar(partly, "SELECT count(*) FROM pg_class WHERE relname LIKE 'tbl_%'"), "0");
}

}  // namespace
