// The teacher's set-up on a server: the sample belongs to the teacher's role,
// a group role of learners may read and change its rows and nothing more,
// and after a lesson its rows go back as shipped in one transaction.

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/engine/Open.h"
#include "data/sample/ClassroomSample.h"
#include "data/sample/ServerSample.h"
#include "tests/engines/Backend.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TempFolder.h"

namespace {

using data::Value;

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a RuntimeError says, or "" when the call raised none.
template <class F>
std::string Said(F&& call) {
  // Catches the data layer's error alone; an exception of another type goes on and fails the test.
  try {
    call();
  } catch (const data::RuntimeError& e) {
    return e.Description();
  }
  return "";
}

// Each test has a server cluster of its own with a teacher, a learner and an empty database owned
// by the teacher. Calls through the data layer log in as one of these roles, while Scalar looks at
// the result from outside.
class ClassroomSample : public ::testing::Test {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    // Skips before the cluster is made, so cluster_ stays null on a machine without a server.
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    const auto passwords = folder_ / "pgpass";
    // Each line gives host, port, database, user and password, with a star matching anything. The
    // unnamed stream closes at the end of this statement, so the file is complete before it is
    // used.
    std::ofstream(passwords) << "*:*:*:nastavnik:tajna-nastavnika\n*:*:*:ucenik1:tajna-ucenika\n";
    // On Unix, libpq ignores a password file that group or others can read.
    chmod(passwords.c_str(), 0600);
    setenv("PGPASSFILE", passwords.c_str(), 1);
    cluster_ = std::make_unique<testsupport::PgCluster>();
    // The learner gets rights only through membership in ucenici, the group that
    // CreateServerSample is told about.
    cluster_->Exec("postgres",
                   "CREATE ROLE nastavnik LOGIN PASSWORD 'tajna-nastavnika';"
                   "CREATE ROLE ucenici NOLOGIN;"
                   "CREATE ROLE ucenik1 LOGIN PASSWORD 'tajna-ucenika' IN ROLE ucenici");
    // Sent on its own: statements sent together run as one transaction, and PostgreSQL refuses
    // CREATE DATABASE inside one.
    cluster_->Exec("postgres", "CREATE DATABASE razred OWNER nastavnik");
  }

  std::string StringFor(const std::string& user, const std::string& database = "razred") const {
    return cluster_->ConnectionString(database, user);
  }
  std::string Scalar(const std::string& sql) const { return cluster_->Scalar("razred", sql); }
  // Runs SQL as the learner, straight through libpq; the server's SQLSTATE, "" when it ran.
  std::string AsLearner(const std::string& sql) const {
    PGconn* c = PQconnectdb((cluster_->Uri("razred") + "&user=ucenik1").c_str());
    EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    // Several statements in one string run as a single transaction and stop at the first error, so
    // an empty result means that all of them ran.
    PGresult* r = PQexec(c, sql.c_str());
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // Copied into a string first, as the field's text belongs to the result and goes with PQclear.
    std::string result = state ? state : "";
    PQclear(r);
    PQfinish(c);
    return result;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<testsupport::PgCluster> cluster_;
};

TEST_F(ClassroomSample, TheTeacherOwnsTheSampleAndTheLearnersMayOnlyReadAndChangeItsRows) {
  const std::string created = data::sample::CreateServerSample(StringFor("nastavnik"), "ucenici");
  EXPECT_TRUE(Holds(created, "ucenici")) << created;
  // Names written without quotes are stored in lower case, so the catalog is searched for
  // tbl_korisnici and not tbl_Korisnici.
  EXPECT_EQ(Scalar("SELECT count(*) FROM pg_class WHERE relname IN ('tbl_korisnici', 'tbl_tekstovi', 'qry_korisnici', "
                   "'qry_tekstovi') AND relowner = 'nastavnik'::regrole"),
            "4");

  // A learner works through the program as in chapters 3.5 and 3.6.
  auto learner = std::make_shared<data::Connection>();
  learner->Open(StringFor("ucenik1"));
  data::Recordset rs;
  rs.SetCursorLocation(data::adUseClient);
  rs.Open("SELECT * FROM tbl_Korisnici", learner, data::adOpenDynamic, data::adLockBatchOptimistic);
  rs.MoveFirst();
  rs.Fields("Ime").SetValue(Value::Text("Izmenjen"));
  rs.MoveLast();
  rs.Delete();
  rs.AddNew();
  rs.Fields("Username").SetValue(Value::Text("novi"));
  // One send carries an edit, a delete and a new row, so it needs all three rights on the table.
  // The count stays at 12: one row gone, one added.
  rs.UpdateBatch();
  EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "Izmenjen");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici"), "12");
  data::Recordset view;
  view.Open("SELECT * FROM qry_Tekstovi", learner);
  EXPECT_FALSE(view.Eof());

  // Each of these changes the structure or empties a table, which goes beyond the reading and
  // changing of rows the group was given.
  const struct {
    const char* sql;
  } refused[] = {{"DROP VIEW qry_Korisnici"}, {"TRUNCATE tbl_Tekstovi"}, {"ALTER TABLE tbl_Korisnici DROP COLUMN \"Telefon\""},
                 {"CREATE TABLE tbl_Moje (x int)"}, {"DROP TABLE tbl_Tekstovi"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.sql);
    EXPECT_NE(AsLearner(r.sql), "") << "a learner may not do this";
  }
  EXPECT_EQ(Scalar("SELECT count(*) FROM pg_class WHERE relname IN ('qry_korisnici', 'tbl_tekstovi')"), "2");
}

TEST_F(ClassroomSample, LearnersThatAreNoRoleAreRefusedAndNothingIsCreated) {
  // The text is taken whole as a role's name: the semicolon and the quotes count as part of it, so
  // even the quoted "ucenici" matches no role.
  for (const char* role : {"nema", "ucenici; DROP TABLE x", "\"ucenici\""}) {
    SCOPED_TRACE(role);
    const std::string said = Said([&] { data::sample::CreateServerSample(StringFor("nastavnik"), role); });
    EXPECT_TRUE(Holds(said, "does not exist")) << said;
    EXPECT_TRUE(Holds(said, "Nothing was changed")) << said;
    EXPECT_EQ(Scalar("SELECT count(*) FROM pg_class WHERE relname LIKE 'tbl_%' OR relname LIKE 'qry_%'"), "0");
  }
}

TEST_F(ClassroomSample, ResetPutsTheShippedRowsBackInOneTransactionAndRefusesWhileObjectsAreMissing) {
  data::sample::CreateServerSample(StringFor("nastavnik"), "ucenici");
  // Joins all rows, each as text, in key order, so one comparison later covers every column of
  // every row.
  const std::string shipped = cluster_->Scalar("razred", "SELECT string_agg(t::text, '|' ORDER BY \"UserID\") FROM tbl_Korisnici t");
  const std::string texts = cluster_->Scalar("razred", "SELECT string_agg(t::text, '|' ORDER BY \"TekstID\") FROM tbl_Tekstovi t");
  // Leaves something to undo in both tables: a changed row, two deleted ones and an added one.
  EXPECT_EQ(AsLearner("UPDATE tbl_Korisnici SET \"Ime\" = 'posle casa' WHERE \"UserID\" = 2;"
                      "DELETE FROM tbl_Korisnici WHERE \"UserID\" = 12;"
                      "INSERT INTO tbl_Korisnici (\"Username\") VALUES ('gost');"
                      "DELETE FROM tbl_Tekstovi WHERE \"TekstID\" = 1"),
            "");

  // A learner cannot reset the class's rows: nothing changes.
  EXPECT_TRUE(Holds(Said([&] { data::sample::ResetServerSample(StringFor("ucenik1")); }), "nothing was changed"));
  // The learner's own edit is still there, so the refused reset took nothing back.
  EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 2"), "posle casa");

  const std::string done = data::sample::ResetServerSample(StringFor("nastavnik"));
  EXPECT_TRUE(Holds(done, "back as shipped")) << done;
  EXPECT_EQ(cluster_->Scalar("razred", "SELECT string_agg(t::text, '|' ORDER BY \"UserID\") FROM tbl_Korisnici t"), shipped);
  EXPECT_EQ(cluster_->Scalar("razred", "SELECT string_agg(t::text, '|' ORDER BY \"TekstID\") FROM tbl_Tekstovi t"), texts);
  EXPECT_EQ(AsLearner("INSERT INTO tbl_Korisnici (\"Username\") VALUES ('prvi posle')"), "");
  // The shipped rows end at 12. The row added before the reset had drawn a number too, so 13 here
  // shows that the numbering was set back with the rows.
  EXPECT_EQ(Scalar("SELECT \"UserID\" FROM tbl_Korisnici WHERE \"Username\" = 'prvi posle'"), "13") << "numbered afresh";

  cluster_->Exec("razred", "DROP VIEW qry_Tekstovi");
  const std::string said = Said([&] { data::sample::ResetServerSample(StringFor("nastavnik")); });
  EXPECT_TRUE(Holds(said, "lacks qry_tekstovi")) << said;
  EXPECT_TRUE(Holds(said, "Nothing was changed")) << said;
  // The 12 shipped rows and the one added after the reset: the refusal came before any row was
  // removed.
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici"), "13");
}

// Without a password file entry the teacher's password comes from the
// program's question, as the dialog asks it when a display is there.
TEST_F(ClassroomSample, TheTeachersPasswordIsAskedForWhenThePasswordFileHasNone) {
  // This role has no line in the password file, so the prompt is the only source of its password.
  cluster_->Exec("postgres", "CREATE ROLE nastavnica LOGIN PASSWORD 'upitana-lozinka'");
  cluster_->Exec("postgres", "CREATE DATABASE druga OWNER nastavnica");
  int asked = 0;
  // The prompt is shared by the program and refers to a local counter, so it has to be removed
  // before the test ends.
  data::engine::SetPasswordPrompt([&](const data::engine::PasswordQuestion& q) -> std::optional<std::string> {
    ++asked;
    EXPECT_EQ(q.user, "nastavnica");
    return std::string("upitana-lozinka");
  });
  const std::string said = Said([&] { data::sample::CreateServerSample(StringFor("nastavnica", "druga")); });
  // Reached even when the creation is refused, because Said turns a RuntimeError into text.
  data::engine::SetPasswordPrompt(nullptr);
  EXPECT_EQ(said, "");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(cluster_->Scalar("druga", "SELECT count(*) FROM tbl_Korisnici"), "12");
}

TEST(ClassroomScript, ItsInsertStatementsAreFoundWhole) {
  // The script holds what a plain split at semicolons would get wrong: an INSERT inside a comment,
  // a semicolon and two dashes inside literals, a doubled quote, and a keyword in lower case.
  const auto inserts = data::sample::InsertStatementsOf(
      "-- INSERT INTO nothing; in a comment\nCREATE TABLE t (x text);\nINSERT INTO t VALUES ('a;b'), ('--c');\n"
      "insert into t values ('it''s');\nCREATE VIEW v AS SELECT 1;\n");
  ASSERT_EQ(inserts.size(), 2u);
  EXPECT_EQ(inserts[0], "INSERT INTO t VALUES ('a;b'), ('--c')");
  EXPECT_EQ(inserts[1], "insert into t values ('it''s')");
  EXPECT_EQ(data::sample::InsertStatementsOf(data::sample::ServerScript()).size(), 2u);
}

}  // namespace
