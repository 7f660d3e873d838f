// The console's window itself: its history across runs, completion, a
// runaway script stopped, several lines, and a language with nothing in it
// but the model's objects.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>

#include "console/CommandHistory.h"
#include "data/errors/RuntimeError.h"
#include "tests/console/ConsoleDriver.h"
#include "tests/engines/Backend.h"

namespace {

using consoletest::ConsoleDriver;

// Uses the file engine alone, since the window's behaviour is what is tested. Each test builds its
// own console, so that it can choose the connection function and the time limit; being a local,
// that console ends before db_ does.
class ConsoleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { db_ = enginetest::SampleOn(enginetest::Engine::File); }
  std::unique_ptr<enginetest::Backend> db_;
};

TEST_F(ConsoleWindowTest, UpAndDownWalkTheHistoryWhichTheNextRunFindsAgain) {
  {
    // This console ends with the block, so the one built after it can know these commands only
    // from what was stored.
    ConsoleDriver console([this] { return db_->Connect(); });
    console.Run("1 + 1");
    console.Run("x = 2");
    console.Run("x = 2");  // kept once
  }
  ConsoleDriver console([this] { return db_->Connect(); });
  // The key presses below count on exactly these two entries, so the test stops here if they
  // differ.
  ASSERT_EQ(console.window->History().Commands(), QStringList({"1 + 1", "x = 2"}));
  auto* input = console.window->Input();
  // Typed but not run: the history must hold this draft aside while the arrows walk through older
  // commands.
  console.Type("nedovrseno");
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->toPlainText(), "x = 2");
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->toPlainText(), "1 + 1");
  QTest::keyClick(input, Qt::Key_Up);
  EXPECT_EQ(input->toPlainText(), "1 + 1") << "nothing older";
  // The third Up found nothing older and did not move, so two Downs are enough: from "1 + 1" to "x
  // = 2", then to the draft.
  QTest::keyClick(input, Qt::Key_Down);
  QTest::keyClick(input, Qt::Key_Down);
  EXPECT_EQ(input->toPlainText(), "nedovrseno") << "what was typed comes back past the newest";
  // The draft names nothing that is defined, so running it gives an error, and it enters the
  // history all the same.
  QTest::keyClick(input, Qt::Key_Return);
  EXPECT_EQ(console.window->History().Commands().last(), "nedovrseno");
}

TEST(CommandHistoryPlace, LivesUnderTheUsersStateFolder) {
  // An absolute XDG_STATE_HOME wins. When it is unset or relative, the folder is built from HOME,
  // as "/home/ana" plus ".local/state"; with an empty value and no HOME there is no file at all.
  struct Case {
    const char* stateHome;
    const char* home;
    std::optional<QString> file;
  } cases[] = {
      {"/x/state", "/home/ana", "/x/state/tralmona/konzola-istorija.json"},
      {nullptr, "/home/ana", "/home/ana/.local/state/tralmona/konzola-istorija.json"},
      {"relative", "/home/ana", "/home/ana/.local/state/tralmona/konzola-istorija.json"},
      {"", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stateHome ? c.stateHome : "(unset)");
    // Stands in for the process's environment, which stays untouched. It gives null for a variable
    // that is not set, as getenv does, and so for every name other than these two.
    const auto lookup = [&](const char* name) -> const char* {
      return std::string(name) == "XDG_STATE_HOME" ? c.stateHome : std::string(name) == "HOME" ? c.home : nullptr;
    };
    EXPECT_EQ(console::CommandHistory::DefaultFile(lookup), c.file);
  }
}

TEST_F(ConsoleWindowTest, AHistoryFileOfAnotherShapeIsLeftUnreadAndTheConsoleWorks) {
  // The file must be the one the driver hands to its console; under another name the history would
  // be empty for the wrong reason and the test would prove nothing.
  const auto file = testsupport::CurrentTestFolder() / "istorija.json";
  QFile out(QString::fromStdString(file.string()));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("{ not json at all");
  // Closing writes out what QFile still buffers, so that the console meets the damaged text and
  // not an empty file.
  out.close();
  ConsoleDriver console([this] { return db_->Connect(); });
  EXPECT_TRUE(console.window->History().Commands().isEmpty());
  EXPECT_EQ(console.Run("3 * 3"), "9");
}

TEST_F(ConsoleWindowTest, TabCompletesNamesOfObjectsMembersAndConstants) {
  ConsoleDriver console([this] { return db_->Connect(); });
  // Makes the variable whose name and members are completed below. The recordset is never opened,
  // so completing after Fields(0) must work without any rows.
  console.Run("rsKorisnici = new Recordset()");
  struct Case {
    const char* typed;
    const char* completed;
  } cases[] = {
      {"adFilterP", "adFilterPendingRecords"},
      {"rsKor", "rsKorisnici"},
      {"rsKorisnici.Cursor", "rsKorisnici.Cursor"},  // CursorLocation and CursorType: the common start
      {"rsKorisnici.UpdateB", "rsKorisnici.UpdateBatch"},
      {"rsKorisnici.Fields(0).Underl", "rsKorisnici.Fields(0).UnderlyingValue"},
      {"Recor", "Recordset"},
  };
  auto* input = console.window->Input();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Emptied for each case, or the text completed before would become part of the next prefix.
    input->clear();
    console.Type(c.typed);
    QTest::keyClick(input, Qt::Key_Tab);
    EXPECT_EQ(input->toPlainText().toStdString(), c.completed);
    // Tab was used up by the completion and did not move the focus, even where there was more than
    // one choice.
    EXPECT_TRUE(input->hasFocus());
  }
  // Three more cases ran after the one with two choices. That its list is still the last line
  // shows that a completion with a single choice prints nothing.
  EXPECT_TRUE(console.Lines().last().contains("CursorLocation  CursorType")) << "the choices are listed";
  input->clear();
  QTest::keyClick(input, Qt::Key_Tab);
  EXPECT_FALSE(input->hasFocus()) << "with nothing to complete, Tab moves on";
}

TEST_F(ConsoleWindowTest, AConnectionThatFailedToOpenIsTriedAgainAtTheNextUseButOneClosedStaysClosed) {
  // Counts the calls of the connection function, of which only the first fails.
  int tries = 0;
  ConsoleDriver console([&] {
    if (++tries == 1) throw data::RuntimeError(data::ErrorNumber::ProviderFailure, "The server is not there.");
    return db_->Connect();
  });
  EXPECT_EQ(console.Run("cn.State").toStdString(), "BROJ: -2147467259\nOPIS: The server is not there.");
  EXPECT_EQ(console.Run("cn.State"), "1");
  // A failed opening is repeated at the next use, but Close is the script's own decision: the
  // recordset below gets error 3709 and no new connection, until the script calls cn.Open itself.
  EXPECT_EQ(console.Run("cn.Close(); cn.State"), "0");
  // Ten characters hold just "BROJ: 3709", so the description is left out of the comparison.
  EXPECT_EQ(console.Run("rs = new Recordset(); rs.Open(\"SELECT * FROM tbl_Korisnici\", cn); rs.State").left(10), "BROJ: 3709");
  EXPECT_EQ(console.Run("cn.Open(); rs.Open(\"SELECT * FROM tbl_Korisnici\", cn); rs.State"), "1");
  // The failed opening, the one at the next use and the script's cn.Open. Opening a recordset on
  // the closed connection added none.
  EXPECT_EQ(tries, 3);
  console.window->close();
  EXPECT_TRUE(console.Lines().last().startsWith("— Konzola je zatvorena")) << console.Lines().last().toStdString();
}

TEST_F(ConsoleWindowTest, ShiftEnterStartsANewLineAndEnterRunsThemAll) {
  ConsoleDriver console([this] { return db_->Connect(); });
  // The three lines are one command, so only the value of the last expression is shown. In the
  // echo the first line follows "> " and the others are indented by two blanks to stand under it.
  EXPECT_EQ(console.Run("a = 1\nb = 2\na + b"), "3");
  EXPECT_TRUE(console.window->Output()->toPlainText().contains("> a = 1\n  b = 2\n  a + b"));
}

TEST_F(ConsoleWindowTest, ARunawayLoopIsStoppedWithAMessageAndTheConsoleGoesOn) {
  // A short limit keeps the test quick; the message below repeats it in seconds, as 0.3.
  ConsoleDriver console([this] { return db_->Connect(); }, std::chrono::milliseconds(300));
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(console.Run("while (true) {}").toStdString(), "Naredba je prekinuta: radila je duže od 0.3 s.");
  // Ten times the limit, which leaves room for a slow machine and still shows that the loop was
  // cut off.
  EXPECT_LT(clock.elapsed(), 3000);
  // The session must be usable after the stop, and the recordset opened here must also outlive the
  // second stop below.
  EXPECT_EQ(console.Run("rs = new Recordset(); rs.Open(\"SELECT * FROM tbl_Korisnici\", cn); rs.EOF"), "false");
  // If the script's catch could take the interruption, the command would end normally and show 1.
  EXPECT_EQ(console.Run("try { for (;;) {} } catch (e) { 1 }").toStdString(),
            "Naredba je prekinuta: radila je duže od 0.3 s.")
      << "a script cannot catch being stopped";
  EXPECT_EQ(console.Run("rs.Fields(\"Ime\").Value"), "\"Milan\"");
}

TEST_F(ConsoleWindowTest, ACommandThatPrintsWithoutEndShowsItsLastLinesAtOnce) {
  QElapsedTimer clock;
  {
    // A limit the loop never reaches, however busy the machine: this part is
    // about what is kept of its lines and how soon they show.
    ConsoleDriver console([this] { return db_->Connect(); }, std::chrono::seconds(60));
    // Started once the console is built, so only the command and the showing of its lines are
    // timed.
    clock.start();
    const QStringList lines = console.Run("for (var i = 1; i <= 100000; ++i) print(i)").split('\n');
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(lines.size(), console::ScriptSession::kPrintedKept + 1);
    EXPECT_EQ(lines.first(), "… (98000 ranijih redova ispisa izostavljeno)");
    EXPECT_EQ(lines.last(), "100000");
  }
  ConsoleDriver console([this] { return db_->Connect(); }, std::chrono::milliseconds(300));
  clock.restart();
  // Lines printed before the stop are shown too, so the message is looked for at the end of the
  // output.
  const QString stopped = console.Run("for (;;) print(\"x\")");
  EXPECT_TRUE(stopped.endsWith("Naredba je prekinuta: radila je duže od 0.3 s.")) << stopped.right(80).toStdString();
  EXPECT_LT(clock.elapsed(), 3000);
}

TEST_F(ConsoleWindowTest, TheLanguageHasNoFileProcessOrNetworkAccess) {
  ConsoleDriver console([this] { return db_->Connect(); });
  // Asking typeof of an unknown name gives the text "undefined" instead of an error, so these
  // inputs show plainly that the names do not exist. The import is refused when the line is
  // parsed, before any of it runs.
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"typeof XMLHttpRequest", "\"undefined\""},
      {"typeof Qt", "\"undefined\""},
      {"typeof require", "\"undefined\""},
      {"typeof console", "\"undefined\""},
      {"import(\"/etc/passwd\")", "SyntaxError: Unexpected token `import'"},
      {"cn = 1; typeof cn.Execute", "\"function\""},  // the model's names stay as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(console.Run(c.input).toStdString(), c.output);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "drugi.db"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "kopija.db"));
}

TEST_F(ConsoleWindowTest, IspisIsReadOnlyAndNamedForScreenReaders) {
  ConsoleDriver console([this] { return db_->Connect(); });
  EXPECT_TRUE(console.window->Output()->isReadOnly());
  EXPECT_EQ(console.window->objectName(), "Konzola");
  // Without this flag the read-only text could not be selected from the keyboard, and so not
  // copied without a mouse.
  EXPECT_TRUE(console.window->Output()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
  // Asks Qt's accessibility interface for the name, which is what a screen reader is given.
  const auto spoken = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
  EXPECT_EQ(spoken(console.window->Output()), "Ispis");
  EXPECT_EQ(spoken(console.window->Input()), "Naredba");
}

TEST_F(ConsoleWindowTest, IspisIsReachedFromTheKeyboardAndItsTextCopied) {
  ConsoleDriver console([this] { return db_->Connect(); });
  console.Run("6 * 7");
  // Qt reports Shift+Tab as the key Backtab with Shift held, so both are sent.
  QTest::keyClick(console.window->Input(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(console.window->Output()->hasFocus());
  // Emptied first, so that text left on the clipboard earlier cannot make the check pass.
  QGuiApplication::clipboard()->clear();
  QTest::keyClick(console.window->Output(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(console.window->Output(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "> 6 * 7\n42");
  QTest::keyClick(console.window->Output(), Qt::Key_Tab);
  EXPECT_TRUE(console.window->Input()->hasFocus()) << "and Tab goes back to Naredba";
}

TEST_F(ConsoleWindowTest, ExecuteRunsCommandsAndTellsTheirFailuresInErrors) {
  ConsoleDriver console([this] { return db_->Connect(); });
  // A closing semicolon does not make a second statement, and a command without rows returns a
  // closed recordset, State 0. The refused commands are recognised in small letters, after a
  // comment and across lines: the doubled backslash reaches the script as a line break, which ends
  // the SQL comment before INTO. The word attach inside a text value is no command, so the last
  // update runs.
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"r = cn.Execute(\"UPDATE tbl_Korisnici SET Telefon = '1' WHERE UserID = 2;\"); r.State", "0"},
      {"cn.Execute(\"SELECT Telefon FROM tbl_Korisnici WHERE UserID = 2\").Fields(0).Value", "\"1\""},
      {"cn.Execute(\"SELECT 1; SELECT 2\")",
       "BROJ: 3001\nOPIS: The command \"SELECT 1; SELECT 2\" holds more than one statement; Execute runs one."},
      {"try { cn.Execute(\"DELETE FROM tbl_Nema\") } catch (e) { cn.Errors.Count > 0 && e.number < 0 }", "true"},
      {"cn.Execute(42)", "BROJ: 3001\nOPIS: Execute needs the command's text."},
      {"cn.Execute(\"ATTACH DATABASE 'drugi.db' AS d\").State",
       "BROJ: 3219\nOPIS: The console works on the program's database only: ATTACH would open another database "
       "file."},
      {"cn.Execute(\"/* x */ attach 'drugi.db' as d\")",
       "BROJ: 3219\nOPIS: The console works on the program's database only: ATTACH would open another database "
       "file."},
      {"cn.Execute(\"vacuum -- kopija\\n into 'kopija.db'\")",
       "BROJ: 3219\nOPIS: The console works on the program's database only: VACUUM INTO would write another file."},
      {"cn.Execute(\"COPY tbl_Korisnici TO '/tmp/x'\").State",
       "BROJ: 3219\nOPIS: The console works on the program's database only: COPY reads or writes files and programs "
       "of the server."},
      {"cn.Execute(\"UPDATE tbl_Korisnici SET Ime = 'attach' WHERE UserID = 3\").State", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(console.Run(c.input).toStdString(), c.output);
  }
  // Both commands used relative names, so a file they had made would lie in the current folder.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "drugi.db"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "kopija.db"));
}

}  // namespace
