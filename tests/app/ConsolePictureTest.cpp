// "Konzola" beside "Šta baza vidi" after the learner detached a recordset,
// changed a row and sent it back: the console's lines, and the log and
// state that show what reached the database. With TRALMONA_SCREENSHOTS=<folder>
// the picture is kept there.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QSettings>

#include "app/ActiveWindowName.h"
#include "app/TraceWindowToggle.h"
#include "common/DataSource.h"
#include "tests/console/ConsoleDriver.h"
#include "tests/support/Pictures.h"
#include "tests/support/UsersFile.h"
#include "tracewindow/StatePane.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

TEST(ConsolePicture, TheConsoleBesideWhatTheDatabaseSaw) {
  // Points user-scope INI settings at the test's folder, so that what is kept in that form is
  // neither read from nor written to the settings of whoever runs the tests.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromStdString(testsupport::CurrentTestFolder().string()));
  app::NameWindowsForTrace();
  testsupport::TempFolder dir;
  const auto file = dir / "db1.mdb";
  testsupport::MakeSampleDatabase(file);
  common::g_sConnString = common::ConnectionStringFor(file.string());
  tracewindow::TraceWindow& trace = app::TheTraceWindow();
  // The trace window outlives this test, so rows left by an earlier one are cleared here, and this
  // test's own are cleared at the end.
  trace.Clear();
  trace.resize(1000, 560);
  trace.show();
  {
    consoletest::ConsoleDriver console(nullptr);
    console.window->resize(620, 560);
    QApplication::setActiveWindow(console.window.get());
    // The lines build on one another. The batch lock holds the edit made while detached, the
    // pending filter leaves just the changed row in sight so that Status speaks of that row, and
    // the connection is set back before UpdateBatch sends the change.
    for (const char* line :
         {"rs = new Recordset(); rs.CursorLocation = adUseClient",
          "rs.Open(\"SELECT * FROM tbl_Korisnici\", cn, adOpenStatic, adLockBatchOptimistic)", "rs.RecordCount",
          "rs.ActiveConnection = null", "rs.Fields(\"Telefon\").Value = \"011/123-456\"",
          "rs.Filter = adFilterPendingRecords; rs.Status", "rs.Fields(\"Telefon\").OriginalValue",
          "rs.Filter = adFilterNone; rs.ActiveConnection = cn; rs.UpdateBatch()",
          "rs.Fields(\"Datumrodjenja\").Value", "rs.Fields(\"Nema\")"})
      console.Run(line);
    console.Type("rs.Fields(\"Ime\").Va");
    QCoreApplication::processEvents();
    EXPECT_TRUE(trace.State().Facts().contains("Prozor: Konzola")) << trace.State().Facts().toStdString();
    testsupport::KeepPicture(testsupport::SideBySide(console.window.get(), &trace), "console-beside-trace.png");
  }
  trace.close();
  trace.Clear();
}

// At its smallest, with a lesson under way, every text is still there.
TEST(ConsolePicture, AtItsSmallestNothingIsCutOff) {
  testsupport::TempFolder dir;
  testsupport::MakeSampleDatabase(dir / "db1.mdb");
  common::g_sConnString = common::ConnectionStringFor((dir / "db1.mdb").string());
  consoletest::ConsoleDriver console(nullptr);
  console.window->resize(console.window->minimumSize());
  console.window->StartLesson(1);
  QCoreApplication::processEvents();
  auto* label = console.window->findChild<QLabel*>();
  // Without this check the loop below would pass on a window that has no labels at all.
  ASSERT_NE(label, nullptr);
  for (QLabel* l : console.window->findChildren<QLabel*>()) {
    SCOPED_TRACE(l->text().toStdString());
    // heightForWidth gives -1 for a label whose height does not depend on its width, and the size
    // hint is then the measure. A wrapped text that needs 48 pixels at its label's width fails in
    // a label 32 high.
    EXPECT_GE(l->height(), l->heightForWidth(l->width()) > 0 ? l->heightForWidth(l->width()) : l->sizeHint().height());
  }
  testsupport::KeepPicture(console.window->grab(), "console-smallest.png");
}

}  // namespace
