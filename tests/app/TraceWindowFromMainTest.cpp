// "Šta baza vidi" opened from the main window's menu and by F12 in any
// window, and usable (scroll, select, copy) while a chapter is shown modally.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "app/TraceWindowToggle.h"
#include "app/frmMain.h"
#include "chapters/frmChapter32.h"
#include "common/DataSource.h"
#include "conflicts/ConflictsPanel.h"
#include "otheruser/OtherUserPanel.h"
#include "tests/support/Recorder.h"
#include "tests/support/TraceLines.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

using testsupport::CurrentRecorder;

class TraceFromMain : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
    // Chapters that open the database as they load find none: only their error box.
    common::g_sConnString =
        common::ConnectionStringFor((testsupport::CurrentTestFolder() / "missing.mdb").string());
    main().Show();
  }
  void TearDown() override {
    trace().close();
    trace().Clear();
    main().Hide();
    CurrentRecorder().TakeBoxes();
  }
  static app::frmMain& main() { return app::frmMain::Instance(); }
  static tracewindow::TraceWindow& trace() { return app::TheTraceWindow(); }
  static QAction* TraceEntry() { return main().Ctl().mnuTrace->Action(); }

  static void FeedStatements(int count) {
    testsupport::TellMadeUpStatements(trace().Feed(), count);
    QCoreApplication::processEvents();
  }

  // Clicks the log's row and presses Ctrl+C and End as the window system
  // delivers them, so a window that a modal one blocks never sees them.
  struct Use {
    bool selected = false, copied = false, scrolled = false;
  };
  static Use UseTheLog() {
    QTableView* log = trace().Log();
    QWindow* window = trace().windowHandle();
    const QModelIndex row = trace().Model().index(2, tracewindow::kSql);
    log->scrollToTop();
    QGuiApplication::clipboard()->clear();
    const QPoint at = log->viewport()->mapTo(&trace(), log->visualRect(row).center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    Use use;
    use.selected = log->selectionModel()->isRowSelected(2, {});
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
    use.copied = QGuiApplication::clipboard()->text().contains("WHERE UserID = 2");
    QTest::keyClick(window, Qt::Key_End, Qt::ControlModifier);
    use.scrolled = log->verticalScrollBar()->value() > 0;
    return use;
  }
};

TEST_F(TraceFromMain, ThePogledMenuOpensAndClosesIt) {
  const QList<QAction*> menus = main().MenuBar()->actions();
  ASSERT_EQ(menus.size(), 3);
  EXPECT_EQ(menus[1]->text(), "&Pogled");
  EXPECT_EQ(TraceEntry()->text(), "Šta baza vidi");
  EXPECT_EQ(TraceEntry()->shortcut(), QKeySequence(Qt::Key_F12));

  TraceEntry()->trigger();
  EXPECT_TRUE(trace().isVisible());
  EXPECT_EQ(trace().windowTitle(), "Šta baza vidi");
  EXPECT_TRUE(main().IsVisible());
  TraceEntry()->trigger();
  EXPECT_FALSE(trace().isVisible());
  EXPECT_TRUE(main().IsVisible());
}

TEST_F(TraceFromMain, F12InTheMainWindowTogglesItOnce) {
  main().Window()->activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(main().Window(), Qt::Key_F12);
  EXPECT_TRUE(trace().isVisible());
  main().Window()->activateWindow();
  QCoreApplication::processEvents();
  QTest::keyClick(main().Window(), Qt::Key_F12);
  EXPECT_FALSE(trace().isVisible());
  // And in the trace window itself, F12 closes it again.
  app::ToggleTraceWindow();
  ASSERT_TRUE(trace().isVisible());
  QTest::keyClick(trace().Log(), Qt::Key_F12);
  EXPECT_FALSE(trace().isVisible());
  EXPECT_TRUE(main().IsVisible());
}

TEST_F(TraceFromMain, F12InEveryChapterWindowOpensItAndClosingItLeavesTheChapterAsItWas) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    bool opened = false, closed = false, chapterStayed = false;
    CurrentRecorder().WhenModal([&](ui::Form& chapter) {
      QWidget* focus = chapter.Window()->focusWidget() ? chapter.Window()->focusWidget() : chapter.Window();
      QTest::keyClick(focus, Qt::Key_F12);
      opened = trace().isVisible();
      trace().close();
      closed = !trace().isVisible();
      chapterStayed = chapter.IsVisible();
      QTest::keyClick(focus, Qt::Key_F12);  // and once more: it opens again
      opened = opened && trace().isVisible();
      chapter.Window()->close();
    });
    main().Ctl().cmdMenu(i).click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(chapterStayed);
    // It stays open across chapters.
    EXPECT_TRUE(trace().isVisible());
    trace().close();
    CurrentRecorder().TakeBoxes();
  }
}

TEST_F(TraceFromMain, StaysUsableWhileAChapterIsShownModally) {
  Use use;
  bool chapterModal = false;
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    app::ToggleTraceWindow();
    FeedStatements(400);
    use = UseTheLog();
    chapterModal = chapter.Window()->isModal() && chapter.IsVisible();
    chapter.Window()->close();
  });
  main().Ctl().cmdMenu(0).click();
  EXPECT_TRUE(chapterModal);
  EXPECT_TRUE(use.selected);
  EXPECT_TRUE(use.copied);
  EXPECT_TRUE(use.scrolled);
  // The chapter is still modal to the main window: it takes no click.
  EXPECT_TRUE(main().IsVisible());
}

TEST_F(TraceFromMain, AWindowModalToTheWholeProgramWouldBlockIt) {
  // The same use with a chapter shown modal to every window: nothing gets
  // through, so the test above sees the difference the owner makes.
  app::ToggleTraceWindow();
  FeedStatements(400);
  Use use{true, true, true};
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    use = UseTheLog();
    chapter.Window()->close();
  });
  chapters::frmChapter32::Instance().Show(ui::ShowMode::Modal);
  EXPECT_FALSE(use.selected);
  EXPECT_FALSE(use.copied);
  EXPECT_FALSE(use.scrolled);
}

TEST_F(TraceFromMain, TheMainWindowTakesNoClickWhileAChapterIsShown) {
  bool blocked = false;
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    main().Show();  // shown for the check; the chapter is modal to it
    int clicks = 0;
    const auto connection = QObject::connect(&main().Ctl().cmdMenu(1), &QAbstractButton::clicked, [&] { ++clicks; });
    QWidget* button = &main().Ctl().cmdMenu(1);
    QTest::mouseClick(main().Window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      button->mapTo(main().Window(), button->rect().center()));
    QObject::disconnect(connection);
    blocked = clicks == 0;
    main().Hide();
    chapter.Window()->close();
  });
  main().Ctl().cmdMenu(0).click();
  EXPECT_TRUE(blocked);
}

}  // namespace

namespace {

TEST_F(TraceFromMain, CarriesTheStateTheConflictsAndTheOtherUserSideBySide) {
  QTabWidget* panels = trace().Panels();
  QStringList titles;
  for (int i = 0; i < panels->count(); ++i) titles << panels->tabText(i);
  EXPECT_EQ(titles, (QStringList{"Stanje", "Sukobi", "Drugi korisnik"}));
  EXPECT_NE(qobject_cast<conflicts::ConflictsPanel*>(panels->widget(1)), nullptr);
  EXPECT_NE(qobject_cast<otheruser::OtherUserPanel*>(panels->widget(2)), nullptr);
}

}  // namespace
