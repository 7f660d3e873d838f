// The About dialog opened from the main window's Help menu and closed with
// a key: the main window comes back.
#include <gtest/gtest.h>

#include <QAction>

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "tests/about/Keyboard.h"
#include "tests/about/RecordingShell.h"
#include "tests/support/Recorder.h"

namespace {

using testsupport::CurrentRecorder;

TEST(AboutFromTheMainWindow, EnterOrEscClosesItAndTheMainWindowComesBack) {
  abouttest::RecordingShell shell;
  auto& main = app::frmMain::Instance();
  main.Show();
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    bool mainHidden = false;
    bool dialogShown = false;
    bool dialogClosed = false;
    CurrentRecorder().WhenModal([&](ui::Form& form) {
      mainHidden = !main.IsVisible();
      dialogShown = &form == &about::frmAbout::Instance() && form.IsVisible();
      abouttest::PressKey(form.Window(), key);
      dialogClosed = !form.IsLoaded();
    });
    main.Ctl().mnuAbout->Action()->trigger();
    EXPECT_TRUE(mainHidden);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(main.IsVisible());
  }
  main.Hide();
}

}  // namespace
