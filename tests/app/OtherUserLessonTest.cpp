// The lesson in one screen, as the program puts it together: chapter 3.6,
// "Šta baza vidi" with the other user's tab, and the log after the
// conflict, which shows both sides: the other user's UPDATE under its own
// name, then the learner's, whose WHERE no longer matches. With
// TRALMONA_SCREENSHOTS=<folder> the picture is kept there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QLabel>

#include "app/ActiveWindowName.h"
#include "app/TraceWindowToggle.h"
#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "otheruser/OtherUserPanel.h"
#include "tests/support/Pictures.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

using chapters::frmChapter36;

class OtherUserLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
    app::NameWindowsForTrace();
    testsupport::CreateUsersFile(file, {{"ana", "pw1", "Ana", "Anić", "1990-05-17", "011-111"},
                                        {"bojan", "pw2", "Bojan", "Bojić", "1985-12-01", std::nullopt},
                                        {"ceca", "pw3", "Ceca", "Cecić", "2001-02-28", "033-333"}});
    common::g_sConnString = common::ConnectionStringFor(file.string());
    trace().Clear();
    trace().resize(1400, 640);
  }
  void TearDown() override {
    trace().close();
    trace().Clear();
    if (frmChapter36::Instance().IsLoaded()) frmChapter36::Instance().Unload();
  }
  static tracewindow::TraceWindow& trace() { return app::TheTraceWindow(); }
  static otheruser::OtherUserPanel& other() {
    return *trace().findChild<otheruser::OtherUserPanel*>();
  }
  // Chapter 3.6 shown, and the trace window beside it on the other user's tab.
  static frmChapter36& ShowChapterBesideTheTab() {
    auto& w = frmChapter36::Instance();
    w.SetCaption("3.6. Slanje podataka nazad u bazu");
    w.Show();
    trace().show();
    trace().Panels()->setCurrentWidget(&other());
    QCoreApplication::processEvents();
    return w;
  }
  static QString Cell(int row, int column) { return trace().Model().index(row, column).data().toString(); }
  // The first row of the log from `from` on whose window and SQL match.
  static int RowOf(const QString& window, const QString& sqlStart, int from = 0) {
    for (int r = from; r < trace().Model().rowCount(); ++r)
      if (Cell(r, tracewindow::kWindow) == window && Cell(r, tracewindow::kSql).startsWith(sqlStart)) return r;
    return -1;
  }

  testsupport::TempFolder dir;
  std::filesystem::path file = dir / "db1.mdb";
};

TEST_F(OtherUserLesson, TheLogShowsTheOtherUsersUpdateThenTheLearnersConflictAndThePictureShowsItAll) {
  auto& w = ShowChapterBesideTheTab();
  ASSERT_NE(other().BoxFor("Ime"), nullptr) << other().Sentence().toStdString();
  EXPECT_EQ(other().BoxFor("Ime")->text(), "Ana");

  other().BoxFor("Ime")->setText("Anka");
  other().SaveButton()->click();
  w.Ctl().view.txtField(3).setText("Anja");
  w.Ctl().cmdUpdate->click();
  EXPECT_FALSE(testsupport::CurrentRecorder().TakeBoxes().empty()) << "the conflict is reported";
  QCoreApplication::processEvents();

  const int read = RowOf("Drugi korisnik", "SELECT * FROM tbl_Korisnici WHERE \"UserID\" = 1");
  const int theirs = RowOf("Drugi korisnik", "UPDATE tbl_Korisnici SET");
  ASSERT_GE(read, 0);
  ASSERT_GT(theirs, read);
  EXPECT_TRUE(Cell(theirs, tracewindow::kSql).contains("\"Ime\" = 'Anka'")) << Cell(theirs, tracewindow::kSql).toStdString();
  EXPECT_EQ(Cell(theirs, tracewindow::kCall), "Command.Execute");
  EXPECT_EQ(Cell(theirs, tracewindow::kOutcome), "gotovo");
  const int mine = RowOf("frmChapter36", "UPDATE ", theirs);
  QStringList log;
  for (int r = 0; r < trace().Model().rowCount(); ++r)
    log << Cell(r, tracewindow::kWindow) + " | " + Cell(r, tracewindow::kCall) + " | " + Cell(r, tracewindow::kSql) +
               " | " + Cell(r, tracewindow::kOutcome);
  ASSERT_GT(mine, theirs) << "the learner's send comes after\n" << log.join('\n').toStdString();
  EXPECT_EQ(Cell(mine, tracewindow::kOutcome), "sukob: drugi korisnik je promenio ili obrisao red posle čitanja");
  trace().Log()->selectRow(mine);

  // Room for the tab's boxes beside the log.
  auto* splitter = trace().findChild<QSplitter*>();
  ASSERT_NE(splitter, nullptr);
  splitter->setSizes({900, 480});
  QCoreApplication::processEvents();
  for (QPushButton* button : {other().ReadAgainButton(), other().SaveButton(), other().DeleteButton()})
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString() << " cut off";
  for (int i = 0; i < other().BoxCount(); ++i)
    EXPECT_GE(other().BoxLabel(i)->width(), other().BoxLabel(i)->sizeHint().width())
        << other().BoxLabel(i)->text().toStdString() << " cut off";

  testsupport::KeepPicture(testsupport::SideBySide(w.Window(), &trace()), "other-user-chapter36.png");
  w.Window()->close();
}

// Each move of the chapter reaches the log, and the tab then reads the row
// the chapter moved to, with no button pressed.
TEST_F(OtherUserLesson, TheTabFollowsTheChapterAsItMoves) {
  auto& w = ShowChapterBesideTheTab();
  ASSERT_NE(other().BoxFor("Username"), nullptr);
  EXPECT_EQ(other().BoxFor("Username")->text(), "ana");
  w.Ctl().view.cmdNavigation(3).click();  // Last
  QCoreApplication::processEvents();
  EXPECT_EQ(other().BoxFor("Username")->text(), "ceca");
  EXPECT_TRUE(other().Sentence().contains("UserID = 3")) << other().Sentence().toStdString();
  trace().Panels()->setCurrentIndex(0);
  w.Ctl().view.cmdNavigation(0).click();  // First, while the tab is not shown
  QCoreApplication::processEvents();
  trace().Panels()->setCurrentWidget(&other());
  QCoreApplication::processEvents();
  EXPECT_EQ(other().BoxFor("Username")->text(), "ana") << "read when the tab is shown again";
  w.Window()->close();
}

}  // namespace
