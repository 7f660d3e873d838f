// The console through its window, on the file and on a server: each line a
// learner types into "Naredba" and what "Ispis" shows for it.
#include <gtest/gtest.h>

#include "tests/console/ConsoleDriver.h"
#include "tests/engines/Backend.h"

namespace {

using consoletest::ConsoleDriver;
using enginetest::Engine;

// Runs each test once per engine, with a console that reaches the sample database only through the
// lambda given to it. The connection is made when a script first uses cn, so the tests can count
// openings.
class ConsoleOn : public enginetest::SampleOnEachEngine {
 protected:
  // The base has to run first, because it provides db_ and may skip the test. A skip raised there
  // only leaves the base's function, so IsSkipped is asked before a console is built on the
  // database.
  void SetUp() override {
    SampleOnEachEngine::SetUp();
    if (IsSkipped()) return;
    console_ = std::make_unique<ConsoleDriver>([this] { return db_->Connect(); });
  }
  // The console's lambda reads db_ through this, so the console goes while the fixture is still
  // whole. After a skipped test the pointer is null and the reset does nothing.
  void TearDown() override { console_.reset(); }

  struct Step {
    const char* input;
    const char* output;
  };
  // All steps share one session: a variable or recordset left by one step is what the next one
  // works on, so their order matters. A failed step does not stop the rest, and one real failure
  // can therefore bring others after it; the trace names the input of each.
  void RunSteps(std::initializer_list<Step> steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.input);
      EXPECT_EQ(console_->Run(QString::fromUtf8(step.input)).toStdString(), step.output);
    }
  }
  // Asks the database and not the console's recordsets, so a change that only waits in a recordset
  // does not show here.
  std::string Scalar(const std::string& sql) const { return db_->Scalar(sql); }

  std::unique_ptr<ConsoleDriver> console_;
};

TEST_P(ConsoleOn, RunsEveryLineOfTheRecordsetModelAsTheLearnerWritesIt) {
  // The Telefon edit is made on row 1 and waits there through the moves. MoveNext leads to row 2,
  // whose bookmark brings the cursor back from the last row to Jelena; the filter then leaves only
  // the edited row, with its old number still in OriginalValue. The edit survives the detaching
  // and is sent once cn is attached again.
  RunSteps({
      {"rs = new Recordset()", "[Recordset]"},
      {"rs.CursorLocation = adUseClient", "3"},
      {"rs.Open(\"SELECT * FROM tbl_Korisnici ORDER BY \\\"UserID\\\"\", cn, adOpenStatic, adLockBatchOptimistic)", ""},
      {"rs.RecordCount", "12"},
      {"rs.Fields(\"Ime\").Value", "\"Milan\""},
      {"rs.Fields(\"Telefon\").Value = \"011/123-456\"", "\"011/123-456\""},
      {"rs.Fields(0).Name", "\"UserID\""},
      {"rs.Fields.Count", "7"},
      {"rs.MoveNext(); rs.EOF", "false"},
      {"rs.AbsolutePosition", "2"},
      {"b = rs.Bookmark; rs.MoveLast(); rs.Bookmark = b; rs.Fields(\"Ime\").Value", "\"Jelena\""},
      {"rs.Fields(\"DatumRodjenja\").Value", "#1990-07-05#"},
      {"rs.Filter = adFilterPendingRecords; rs.RecordCount", "1"},
      {"rs.Status == adRecModified", "true"},
      {"rs.Fields(\"Telefon\").OriginalValue", "\"064 111 2233\""},
      {"rs.Fields(\"Telefon\").UnderlyingValue", "\"064 111 2233\""},
      {"rs.ActiveConnection = null; rs.ActiveConnection", "Null"},
      {"rs.ActiveConnection = cn; rs.UpdateBatch()", ""},
      {"rs.Resync(adAffectCurrent, adResyncAllValues); rs.Fields(\"Telefon\").Value", "\"011/123-456\""},
      {"r = cn.Execute(\"SELECT count(*) FROM tbl_Korisnici\"); r.Fields(0).Value", "12"},
      {"cn.Errors.Count", "0"},
  });
  // The first row by UserID was the one edited. Reading it here proves that UpdateBatch wrote to
  // the database itself.
  EXPECT_EQ(Scalar("SELECT \"Telefon\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "011/123-456");
  EXPECT_EQ(console_->connectionsOpened, 1) << "cn is opened once, at its first use";
}

TEST_P(ConsoleOn, ShowsTheModelsErrorsAsTheStandardBoxAndLetsTheScriptCatchThem) {
  // The name rs is assigned before Open fails, so a closed recordset stays behind for the steps
  // below, which get error 3704 from it.
  const QString failed = console_->Run("rs = new Recordset(); rs.Open(\"SELECT * FROM tbl_Nema\", cn)");
  EXPECT_TRUE(failed.startsWith("BROJ: -2147217865\nOPIS: The database has no table")) << failed.toStdString();
  // The failure stays in cn.Errors until Clear empties it. Printed lines come before the command's
  // value, hence "3704" and then "true"; print shows a text bare, while a result or a thrown text
  // is shown in quotes.
  RunSteps({
      {"cn.Errors.Count > 0", "true"},
      {"cn.Errors(0).Description.length > 0", "true"},
      {"cn.Errors.Clear(); cn.Errors.Count", "0"},
      {"try { rs.MoveNext() } catch (e) { print(e.number); e.description.length > 0 }", "3704\ntrue"},
      {"rs.Fields(\"Ime\")", "BROJ: 3704\nOPIS: Operation is not allowed when the recordset is closed."},
      {"nema", "ReferenceError: nema is not defined"},
      {"throw \"moje\"", "Izuzetak: \"moje\""},
      {"throw 5", "Izuzetak: 5"},
      {"print(\"a\", 1, null, \"b\")", "a 1 Null b"},
      {"x = 5; x * 2", "10"},
  });
}

TEST_P(ConsoleOn, ClosingTheConsoleWithPendingChangesSendsNothingAndClosesItsObjects) {
  RunSteps({
      {"rs = new Recordset(); rs.CursorLocation = adUseClient; rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, "
       "adOpenStatic, adLockBatchOptimistic); rs.Fields(\"Ime\").Value = \"Promena\"; rs.EditMode",
       "1"},
  });
  // Taken before the window closes: 0 here shows that the edit was only waiting, so the 0 after
  // closing means that closing did not send it.
  const std::string before = Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Ime\" = 'Promena'");
  console_->window->close();
  EXPECT_FALSE(console_->window->HasSession());
  EXPECT_EQ(before, "0");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Ime\" = 'Promena'"), "0");
  // Shown again, it starts afresh: the old names are gone and cn opens anew.
  console_->window->show();
  EXPECT_EQ(console_->Run("typeof rs").toStdString(), "\"undefined\"");
  EXPECT_EQ(console_->Run("cn.State").toStdString(), "1");
  // One opening for the session that was closed and one for cn.State in the new session.
  EXPECT_EQ(console_->connectionsOpened, 2);
}

TEST_P(ConsoleOn, ShowsImmediateSendingBesideTheBatchAndTheRecordsetsOtherCalls) {
  // With adLockOptimistic, Update sends the row at once, and a client-side recordset is static
  // although a keyset was asked for. Bookmark b marks row 3: Move(2, b) counts from it and not
  // from the current row 1, giving 5. Find also starts at b, so it passes over row 1, whose new
  // name Mile would match M* too, and stops at row 6.
  RunSteps({
      {"rs = new Recordset(); rs.CursorLocation = adUseClient; "
       "rs.Open(\"SELECT * FROM tbl_Korisnici ORDER BY \\\"UserID\\\"\", cn, adOpenKeyset, adLockOptimistic)", ""},
      {"[rs.CursorType == adOpenStatic, rs.LockType == adLockOptimistic]", "[true, true]"},
      {"[rs.Supports(adUpdate), rs.Supports(adUpdateBatch), rs.Supports(adSeek)]", "[true, false, false]"},
      {"rs.Fields(\"Ime\").Value = \"Mile\"; rs.Update(); rs.EditMode", "0"},
      {"rs.Find(\"Ime = 'Ana'\"); rs.Fields(\"Username\").Value", "\"aduric\""},
      {"rs.Find(\"Ime = 'Nema'\"); rs.EOF", "true"},
      {"rs.Sort = \"Ime DESC\"; rs.MoveFirst(); rs.Fields(\"Ime\").Value", "\"Vuk\""},
      {"rs.Sort = \"\"; rs.AbsolutePosition = 3; rs.Fields(\"Ime\").Value", "\"Dragan\""},
      {"b = rs.Bookmark; rs.MoveFirst(); rs.Move(2, b); rs.AbsolutePosition", "5"},
      {"rs.Find(\"Ime LIKE 'M*'\", 0, adSearchForward, b); rs.AbsolutePosition", "6"},
      {"rs.AbsolutePosition = 99", "BROJ: 3001\nOPIS: AbsolutePosition 99 is not a row of the recordset: it shows "
                                   "rows 1 to 12."},
      {"rs.Fields(\"Telefon\").Value = \"1\"; rs.Delete(); rs.RecordCount", "11"},
  });
  EXPECT_EQ(Scalar("SELECT \"Ime\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "Mile") << "Update sent it at once";
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici"), "11") << "and Delete";
  // In a batch recordset Update keeps the change waiting, and CancelBatch returns to Mile, the
  // value the first recordset stored. A clone has its own position but shares the rows: c stays on
  // row 1 while b2 goes to the last, and its edit is seen through b2.
  RunSteps({
      {"b2 = new Recordset(); b2.CursorLocation = adUseClient; "
       "b2.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic); "
       "b2.Fields(\"Ime\").Value = \"Batch\"; b2.Update(); b2.Status == adRecModified", "true"},
      {"b2.CancelBatch(); b2.Fields(\"Ime\").Value", "\"Mile\""},
      {"c = b2.Clone(); c.AbsolutePosition", "1"},
      {"b2.MoveLast(); c.Fields(\"Ime\").Value = \"Klon\"; b2.MoveFirst(); b2.Fields(\"Ime\").Value", "\"Klon\""},
      {"r = b2.Clone(adLockReadOnly); r.Fields(\"Ime\").Value = \"x\"",
       "BROJ: 3251\nOPIS: The recordset is a read-only clone (Clone with adLockReadOnly): it changes nothing."},
      {"rs.MoveFirst(); rs.Fields(\"Ime\").Value = \"Ostaje\"; rs.EditMode", "1"},
  });
  console_->window->close();  // an optimistic edit in progress is dropped, not sent
  // Batch was cancelled, Klon still waited in its batch and Ostaje was an unfinished edit, so none
  // of the three may be found.
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Ime\" IN ('Batch', 'Ostaje', 'Klon')"), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsoleOn, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return enginetest::NameOf(info.param); });

}  // namespace
