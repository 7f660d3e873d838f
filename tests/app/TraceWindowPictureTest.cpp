// The trace window beside chapters 3.5 and 3.6 as the learner works in them:
// what the log and the state pane show after an edit and Save, after AddNew,
// and after a send that meets another writer's change. With
// TRALMONA_SCREENSHOTS=<folder> the pictures are kept there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "app/ActiveWindowName.h"
#include "app/TraceWindowToggle.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "tests/support/Pictures.h"
#include "tests/support/RawConnection.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"
#include "tracewindow/StatePane.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

using chapters::frmChapter35;
using chapters::frmChapter36;

// Works chapters 3.5 and 3.6 with the trace window open beside them, then compares what the log,
// the detail text and the state pane say. The fixture gives each test a fresh file with these
// three rows and points the shared connection string at it before a chapter is shown. The chapters
// and the trace window are shared instances that outlive a test, so they are cleared or unloaded
// around each one. Texts are read after a turn of the event loop, so that the trace window has
// caught up. The checks rely on the order and values here: 'Ana' is row 1 and 'Bojan' row 2.
std::vector<testsupport::UserRow> ThreeUsers() {
  return {
      {"ana", "pw1", "Ana", "Anić", "1990-05-17", "011-111"},
      {"bojan", "pw2", "Bojan", "Bojić", "1985-12-01", std::nullopt},
      {"ceca", "pw3", "Ceca", "Cecić", "2001-02-28", "033-333"},
  };
}

class TraceBeside : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sends settings in the INI format to the test's own folder, so a run neither reads nor
    // changes those of the person running it.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
    app::NameWindowsForTrace();
    testsupport::CreateUsersFile(file, ThreeUsers());
    common::g_sConnString = common::ConnectionStringFor(file.string());
    trace().Clear();
    trace().resize(1400, 600);
    trace().show();
  }
  void TearDown() override {
    trace().close();
    trace().Clear();
    // A test that stops at a failed assertion never reaches its own close, so a chapter may still
    // be loaded here and would carry its state into the next test.
    if (frmChapter35::Instance().IsLoaded()) frmChapter35::Instance().Unload();
    if (frmChapter36::Instance().IsLoaded()) frmChapter36::Instance().Unload();
    frmChapter35::DiscardInstance();
  }
  static tracewindow::TraceWindow& trace() { return app::TheTraceWindow(); }

  // Every SQL cell of the log, oldest first.
  static QStringList LoggedSql() {
    QCoreApplication::processEvents();
    QStringList sql;
    // Goes row by row without skipping, so a position in the list is also the row to select in the
    // log.
    for (int r = 0; r < trace().Model().rowCount(); ++r)
      sql << trace().Model().index(r, tracewindow::kSql).data().toString();
    return sql;
  }
  static QString StateShown() {
    QCoreApplication::processEvents();
    return trace().State().Facts();
  }

  // Replaces the box's text by way of key events, as a person would, instead of setText. Each
  // letter travels as the event's text under an unknown key code, so letters such as 'ć' need no
  // key of their own.
  static void TypeKeys(QWidget& box, const QString& text) {
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Delete);
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(&box, &press);
      QApplication::sendEvent(&box, &release);
    }
  }

  // The chapter and the trace window side by side, as on the learner's screen.
  static void KeepBesideTrace(QWidget* chapter, const char* name) {
    // Lets pending updates and repaints finish, or the picture could show an earlier state.
    QCoreApplication::processEvents();
    testsupport::KeepPicture(testsupport::SideBySide(chapter, &trace()), name);
  }

  testsupport::TempFolder dir;
  // Built from dir, so it must stay declared after it: members are initialised in the order of
  // declaration.
  std::filesystem::path file = dir / "db1.mdb";
};

TEST_F(TraceBeside, Chapter35EditAndSaveShowTheUpdateWithItsValuesAndTheStateAfterEach) {
  auto& w = frmChapter35::Instance();
  w.SetCaption("3.5. Izmena podataka (UPDATE, DELETE, INSERT)");
  w.Show();
  w.Ctl().view.cmdNavigation(2).click();  // the second row
  w.Ctl().cmdAction(frmChapter35::kEdit).click();
  TypeKeys(w.Ctl().view.txtField(3), "Bojana");
  TypeKeys(w.Ctl().view.txtField(6), "064 'kuća'");
  // The window's Edit only unlocks its boxes: the recordset is not touched until Save.
  const QString editing = StateShown();
  EXPECT_TRUE(editing.contains("Prozor: frmChapter35")) << editing.toStdString();
  EXPECT_TRUE(editing.contains("EditMode: adEditNone")) << editing.toStdString();
  w.Ctl().cmdAction(frmChapter35::kSave).click();
  // No box means the save met no error; without this check a failure would show only as a missing
  // UPDATE.
  EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());

  const QStringList sql = LoggedSql();
  const auto update = std::find_if(sql.begin(), sql.end(), [](const QString& s) { return s.startsWith("UPDATE"); });
  ASSERT_NE(update, sql.end()) << sql.join('\n').toStdString();
  EXPECT_TRUE(update->contains("'Bojana'")) << update->toStdString();
  // The log shows the value as an SQL literal: each apostrophe is doubled and the whole is quoted,
  // so 064 'kuća' becomes '064 ''kuća'''. A '?' left in the text would mean a value was not filled
  // in.
  EXPECT_TRUE(update->contains("'064 ''kuća'''")) << update->toStdString();
  EXPECT_FALSE(update->contains('?')) << update->toStdString();
  const QString saved = StateShown();
  EXPECT_TRUE(saved.contains("EditMode: adEditNone")) << saved.toStdString();
  // Saving must leave the learner on the row just edited, not send the recordset back to the
  // first.
  EXPECT_TRUE(saved.contains("AbsolutePosition: 2")) << saved.toStdString();
  trace().Log()->selectRow(static_cast<int>(update - sql.begin()));
  EXPECT_TRUE(trace().Detail()->toPlainText().startsWith(*update));
  KeepBesideTrace(w.Window(), "trace-window-chapter35.png");

  // Unlike Edit, Add reaches the recordset at once, so the state shows adEditAdd before anything
  // is typed. Cancel then drops the new row, so closing does not meet an unfinished one.
  w.Ctl().cmdAction(frmChapter35::kAdd).click();
  const QString adding = StateShown();
  EXPECT_TRUE(adding.contains("EditMode: adEditAdd")) << adding.toStdString();
  w.Ctl().cmdAction(frmChapter35::kCancel).click();
  w.Window()->close();
}

TEST_F(TraceBeside, Chapter36ASendThatMeetsAnotherWritersChangeIsMarkedAConflict) {
  auto& w = frmChapter36::Instance();
  w.SetCaption("3.6. Slanje podataka nazad u bazu");
  w.Show();
  w.Ctl().view.txtField(3).setText("Anja");
  // Leaves row 1 with its change still unsent; the next edit makes row 2 the second one waiting.
  w.Ctl().view.cmdNavigation(2).click();
  w.Ctl().view.txtField(4).setText("Bojović");
  testsupport::RawConnection other(file);
  // Runs after the chapter has read the rows and before it sends them. The file now holds 'Ankica'
  // where the chapter still remembers 'Ana', and that difference makes the conflict.
  other.Exec("UPDATE tbl_Korisnici SET Ime = 'Ankica' WHERE Username = 'ana'");
  w.Ctl().cmdUpdate->click();
  const auto boxes = testsupport::CurrentRecorder().TakeBoxes();
  EXPECT_FALSE(boxes.empty());

  QStringList outcomes;
  QCoreApplication::processEvents();
  for (int r = 0; r < trace().Model().rowCount(); ++r)
    outcomes << trace().Model().index(r, tracewindow::kOutcome).data().toString();
  EXPECT_TRUE(outcomes.filter("sukob").size() >= 1) << outcomes.join('\n').toStdString();
  const QString state = StateShown();
  EXPECT_TRUE(state.contains("| sukob |")) << state.toStdString();
  // The line gives the row, its status and the change from the value first read to the learner's
  // own; the other writer's 'Ankica' has no place in it.
  EXPECT_TRUE(state.contains("1 | sukob | Ime: 'Ana' -> 'Anja'")) << state.toStdString();
  // Two rows were changed: row 2 goes through and row 1 is refused, so one is still waiting.
  EXPECT_TRUE(state.contains("Redovi koji čekaju slanje: 1")) << state.toStdString();
  // The conflicting statement chosen: its whole text below the log.
  const int conflictRow = static_cast<int>(outcomes.indexOf(outcomes.filter("sukob").front()));
  // Outcomes were gathered one per log row, so the index of the first conflict selects its
  // statement.
  trace().Log()->selectRow(conflictRow);
  EXPECT_TRUE(trace().Detail()->toPlainText().contains("'Anja'")) << trace().Detail()->toPlainText().toStdString();
  KeepBesideTrace(w.Window(), "trace-window-chapter36.png");
  w.Window()->close();
}

}  // namespace
