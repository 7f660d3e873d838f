// "Konzola" opened from the main window's menu and by Ctrl+F12 in any window,
// and watched from "Šta baza vidi": while it is in front its calls are the
// console's in the log, and "Stanje" and "Sukobi" show its current recordset,
// a chapter shown modally beside it or not.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include "app/ActiveWindowName.h"
#include "app/ConsoleToggle.h"
#include "app/TraceWindowToggle.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "conflicts/ConflictsPanel.h"
#include "console/ConsoleWindow.h"
#include "otheruser/OtherUserPanel.h"
#include "tests/console/ConsoleDriver.h"
#include "tests/support/RawConnection.h"
#include "tests/support/Recorder.h"
#include "tests/support/UsersFile.h"
#include "tracewindow/StatePane.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

using testsupport::CurrentRecorder;

// The main window, the trace window and the console are single instances shared by all tests here,
// so TearDown has to put each back: closed or hidden, and the log emptied, or the next test would
// read the calls of this one.
class ConsoleFromMain : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because QSettings::setPath has no effect on settings objects that already exist.
    // From here on, per-user INI settings go to the test's own folder.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
    app::NameWindowsForTrace();
    testsupport::CreateUsersFile(file_, {{"ana", "pw1", "Ana", "Anić", "1990-05-17", "011-111"},
                                         {"bojan", "pw2", "Bojan", "Bojić", "1985-12-01", std::nullopt}});
    // Set before the main window is shown, so whatever opens the database from then on gets this
    // test's file.
    common::g_sConnString = common::ConnectionStringFor(file_.string());
    main().Show();
  }
  void TearDown() override {
    if (app::TheConsole()->isVisible()) app::TheConsole()->close();
    trace().close();
    trace().Clear();
    main().Hide();
    CurrentRecorder().TakeBoxes();
  }
  static app::frmMain& main() { return app::frmMain::Instance(); }
  static tracewindow::TraceWindow& trace() { return app::TheTraceWindow(); }
  static QAction* ConsoleEntry() { return main().Ctl().mnuConsole->Action(); }

  // The window column of every logged call, oldest first.
  static QStringList LoggedWindows() {
    // Lets waiting events run first, so that entries that reach the log through the event queue
    // are among the rows read below.
    QCoreApplication::processEvents();
    QStringList windows;
    for (int r = 0; r < trace().Model().rowCount(); ++r)
      windows << trace().Model().index(r, tracewindow::kWindow).data().toString();
    return windows;
  }
  // Finds the tab by its type, so neither its place nor its caption matters. Returns null when the
  // trace window has no such tab.
  static conflicts::ConflictsPanel* Conflicts() {
    QTabWidget* panels = trace().Panels();
    for (int i = 0; i < panels->count(); ++i)
      if (auto* panel = qobject_cast<conflicts::ConflictsPanel*>(panels->widget(i))) return panel;
    return nullptr;
  }
  // The window must have been shown already, since windowHandle() is null before a native window
  // exists. The pending events are then run so that the change of window has taken effect on
  // return.
  static void BringToFront(QWidget* window) {
    QApplication::setActiveWindow(window);
    window->windowHandle()->requestActivate();
    QCoreApplication::processEvents();
  }

  // Must stay above file_, whose initial value is built from it; members are initialised in the
  // order of their declaration.
  testsupport::TempFolder dir_;
  std::filesystem::path file_ = dir_ / "db1.mdb";
};

// One menu entry does both: the first trigger opens the console, the second closes it. It must not
// be modal, or the main window beside it could not be used.
TEST_F(ConsoleFromMain, ThePogledMenuOpensAndClosesItBesideTheMainWindow) {
  EXPECT_EQ(ConsoleEntry()->text(), "Konzola");
  EXPECT_EQ(ConsoleEntry()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F12));
  ConsoleEntry()->trigger();
  EXPECT_TRUE(app::TheConsole()->isVisible());
  EXPECT_EQ(app::TheConsole()->windowTitle(), "Konzola");
  EXPECT_FALSE(app::TheConsole()->isModal());
  EXPECT_TRUE(main().IsVisible());
  ConsoleEntry()->trigger();
  EXPECT_FALSE(app::TheConsole()->isVisible());
}

// The chapter opens modally, so the click on its menu button returns only after the callback has
// closed it. Both key presses are therefore sent from the callback, the second to the chapter
// again although the console is open by then.
TEST_F(ConsoleFromMain, CtrlF12InEveryChapterWindowOpensIt) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    bool opened = false, closedAgain = false;
    CurrentRecorder().WhenModal([&](ui::Form& chapter) {
      // A window where no control has the focus gets the key itself.
      QWidget* focus = chapter.Window()->focusWidget() ? chapter.Window()->focusWidget() : chapter.Window();
      QTest::keyClick(focus, Qt::Key_F12, Qt::ControlModifier);
      // The trace window has to stay closed, so the key must reach the console's toggle and not
      // that of the other window.
      opened = app::TheConsole()->isVisible() && !trace().isVisible();
      QTest::keyClick(focus, Qt::Key_F12, Qt::ControlModifier);
      closedAgain = !app::TheConsole()->isVisible() && chapter.IsVisible();
      chapter.Window()->close();
    });
    main().Ctl().cmdMenu(i).click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closedAgain);
    CurrentRecorder().TakeBoxes();
  }
}

// Everything is read inside the callback, while the console and the chapter are both open;
// afterwards there would be no window in front to watch. The state is taken twice, once for each
// window in front, and must change its owner.
TEST_F(ConsoleFromMain, WhileInFrontItsCallsAreTheConsolesAndItsRecordsetIsTheOneWatched) {
  app::ToggleTraceWindow();
  bool ran = false;
  QStringList windows;
  QString state, stateAfterChapter;
  // Differs from both no row and one row, so a missing conflicts tab is not mistaken for an empty
  // one.
  int conflictRows = -1;
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    consoletest::ConsoleDriver console(nullptr);
    BringToFront(console.window.get());
    ran = console.Run("rs = new Recordset(); rs.CursorLocation = adUseClient; "
                      "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic)") == "";
    // With batch locking this value stays in the recordset until UpdateBatch. Meanwhile the second
    // connection changes the same field in the file, from Ana to Ankica, so the update with Anja
    // no longer finds the value it started from and one row ends in conflict. The script catches
    // the error so that the run goes on.
    console.Run("rs.Fields(\"Ime\").Value = \"Anja\"");
    testsupport::RawConnection(file_).Exec("UPDATE tbl_Korisnici SET Ime = 'Ankica' WHERE Username = 'ana'");
    console.Run("try { rs.UpdateBatch() } catch (e) { e.number }");
    windows = LoggedWindows();
    state = trace().State().Facts();
    if (auto* panel = Conflicts()) conflictRows = panel->RowsShown();
    BringToFront(chapter.Window());
    QCoreApplication::processEvents();
    stateAfterChapter = trace().State().Facts();
    console.window->close();
    chapter.Window()->close();
  });
  main().Ctl().cmdMenu(4).click();  // 3.6, which opens its own recordset
  EXPECT_TRUE(ran);
  EXPECT_TRUE(windows.contains("Konzola")) << windows.join(',').toStdString();
  EXPECT_TRUE(state.contains("Prozor: Konzola")) << state.toStdString();
  EXPECT_TRUE(state.contains("sukob")) << state.toStdString();
  EXPECT_EQ(conflictRows, 1);
  EXPECT_TRUE(stateAfterChapter.contains("Prozor: frmChapter36")) << stateAfterChapter.toStdString();
}

// The other user's tab follows the console's current row while the console
// is in front, and the chapter's again once the chapter is.
TEST_F(ConsoleFromMain, TheOtherUserWorksOnTheConsolesRowWhileItIsInFront) {
  app::ToggleTraceWindow();
  auto* other = trace().findChild<otheruser::OtherUserPanel*>();
  ASSERT_NE(other, nullptr);
  // Makes the other user's tab the current one before its key box is read.
  trace().Panels()->setCurrentWidget(other);
  QString consoleKey, chapterKey, consoleRowKey;
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    consoletest::ConsoleDriver console(nullptr);
    BringToFront(console.window.get());
    // MoveLast puts the console on Bojan's row, away from the first row where the chapter stands.
    // On the same row the two keys would be equal and the test could not tell whom the panel
    // follows.
    console.Run("rs = new Recordset(); rs.CursorLocation = adUseClient; "
                "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic); rs.MoveLast()");
    consoleRowKey = console.Run("rs.Fields(\"UserID\").Value");
    // Called by hand after each change of window, so the box is known to be up to date when its
    // text is read.
    other->FollowRowInFront();
    consoleKey = other->Box(0)->text();
    BringToFront(chapter.Window());
    other->FollowRowInFront();
    chapterKey = other->Box(0)->text();
    console.window->close();
    chapter.Window()->close();
  });
  main().Ctl().cmdMenu(4).click();  // 3.6, standing on its first row
  // Compared with the key the script itself reported, so the test need not assume which number the
  // last row has.
  EXPECT_EQ(consoleKey, consoleRowKey);
  EXPECT_NE(consoleKey, "1") << "the console stands on the last row";
  EXPECT_EQ(chapterKey, "1");
}

}  // namespace
