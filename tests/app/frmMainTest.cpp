// The main window: its chapters as buttons and as a menu, and the way a
// chapter window is opened and the main window brought back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::CurrentRecorder;

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { main().Show(); }
  void TearDown() override {
    main().Hide();  // the main window stays loaded for the whole run, as in the program
    // Chapters that open the database when they load may report that it is
    // missing here; what they show is their own tests' business.
    CurrentRecorder().TakeBoxes();
  }
  static app::frmMain& main() { return app::frmMain::Instance(); }

  static QList<QAction*> ChapterEntries() { return main().Ctl().mnuChapters->actions(); }
};

TEST_F(MainWindow, TheMenuMirrorsTheButtons) {
  auto& c = main().Ctl();
  ASSERT_EQ(ChapterEntries().size(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ChapterEntries()[i]->text(), c.cmdMenu(i).Caption());
    EXPECT_EQ(c.mnuChaChapter(i).Caption(), c.cmdMenu(i).Caption());
  }
  EXPECT_EQ(c.cmdMenu(2).Caption(), "3.4. Prolazak kroz recordset \"rucno\"");
  EXPECT_EQ(main().Ctl().mnuChapters->title(), "&Poglavlje");
  EXPECT_EQ(main().Ctl().mnuHelp->title(), "&Help");
  EXPECT_EQ(main().Caption(), "TRALMONA");
}

TEST_F(MainWindow, OpeningAChapterHidesTheMainWindowUntilItCloses) {
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    bool mainHidden = false;
    QString chapterCaption;
    CurrentRecorder().WhenModal([&](ui::Form& chapter) {
      mainHidden = !main().IsVisible();
      chapterCaption = chapter.Caption();
      chapter.Window()->close();
    });
    main().Ctl().cmdMenu(i).click();
    EXPECT_TRUE(mainHidden);
    EXPECT_EQ(chapterCaption, main().Ctl().cmdMenu(i).Caption());
    EXPECT_TRUE(main().IsVisible());
    EXPECT_EQ(CurrentRecorder().ModalRuns(), i + 1);
  }
}

// The keyboard alone opens a chapter: Tab to its button, then Enter, the
// keypad's Enter or Space, each once.
TEST_F(MainWindow, EnterOrSpaceOnAFocusedChapterButtonOpensThatChapterOnce) {
  QWidget* window = main().Window();
  window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(window->isActiveWindow());
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case keys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                       {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
                       {"Space", Qt::Key_Space, Qt::NoModifier}};
  for (const Case& k : keys) {
    SCOPED_TRACE(k.name);
    main().Ctl().cmdMenu(0).setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), &main().Ctl().cmdMenu(1));
    QString caption;
    const int runsBefore = CurrentRecorder().ModalRuns();
    CurrentRecorder().WhenModal([&](ui::Form& chapter) { caption = chapter.Caption(); });
    QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
    EXPECT_EQ(caption, main().Ctl().cmdMenu(1).Caption());
    EXPECT_EQ(CurrentRecorder().ModalRuns(), runsBefore + 1);
    EXPECT_EQ(CurrentRecorder().PendingScripts(), 0);
    window->activateWindow();
    QApplication::processEvents();
  }
}

TEST_F(MainWindow, AMenuEntryOpensTheSameChapterAsItsButtonAndAddsNoEntries) {
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 5; ++i) {
      QString caption;
      CurrentRecorder().WhenModal([&](ui::Form& chapter) { caption = chapter.Caption(); });
      ChapterEntries()[i]->trigger();
      EXPECT_EQ(caption, main().Ctl().cmdMenu(i).Caption());
    }
  }
  EXPECT_EQ(ChapterEntries().size(), 5);
  EXPECT_TRUE(main().IsVisible());
}

TEST_F(MainWindow, AboutOpensAndReturnsLikeAChapter) {
  bool mainHidden = false;
  CurrentRecorder().WhenModal([&](ui::Form&) { mainHidden = !main().IsVisible(); });
  main().Ctl().mnuAbout->Action()->trigger();
  EXPECT_TRUE(mainHidden);
  EXPECT_TRUE(main().IsVisible());
}

TEST_F(MainWindow, EveryCaptionFitsAndAPictureCanBeTaken) {
  // Each caption must fit its button whole: at most three wrapped lines.
  for (int i = 0; i < 5; ++i) {
    const auto& button = main().Ctl().cmdMenu(i);
    const QFontMetrics metrics(button.font());
    const QRect needed = metrics.boundingRect(button.rect().adjusted(4, 0, -4, 0),
                                              Qt::AlignCenter | Qt::TextWordWrap, button.text());
    EXPECT_LE(needed.height(), button.height() - 4) << button.text().toStdString();
    EXPECT_LE(needed.width(), button.width() - 8) << button.text().toStdString();
  }
  if (const char* dir = std::getenv("TRALMONA_SCREENSHOTS"))
    main().Window()->grab().save(QDir(dir).filePath("main-window.png"));
}

}  // namespace

namespace {

TEST(Program, StartsWithTheMainWindowAndEndsWhenItCloses) {
  // A program folder with its database beside it, as in the build tree.
  testsupport::TempFolder folder;
  std::filesystem::create_directories(folder / "Data");
  std::ofstream(folder / "Data/db1.mdb").put('\0');
  app::Main([&] { return std::optional<std::string>(folder.Path().string()); },
            [](const char*) -> const char* { return nullptr; });
  auto& main = app::frmMain::Instance();
  EXPECT_TRUE(main.IsVisible());
  EXPECT_NE(common::g_sConnString.find("/Data/db1.mdb;Persist Security Info=False"), std::string::npos);
  // The person closes the main window once the program is running.
  QTimer::singleShot(0, [&main] { main.Window()->close(); });
  EXPECT_EQ(QApplication::exec(), 0);  // returns: the program has ended
  EXPECT_FALSE(main.IsLoaded());
}

}  // namespace
