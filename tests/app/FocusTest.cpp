// Every control the keyboard reaches shows that it has the focus: walked
// with Tab through each window, a control looks different while it has the
// focus than once the focus has gone on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTest>
#include <cstdlib>

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "chapters/frmChapter32.h"
#include "chapters/frmChapter33.h"
#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "tests/support/Recorder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"

namespace {

// Renders the window with its children into an image, so that two states can be compared pixel by
// pixel.
QImage Picture(QWidget* window) { return window->grab().toImage(); }

QString Describe(const QWidget* w) {
  return QString("%1 '%2' at %3,%4").arg(w->metaObject()->className(), w->accessibleName()).arg(w->x()).arg(w->y());
}

TEST(Focus, EveryControlTheKeyboardReachesShowsThatItHasTheFocus) {
  const auto file = testsupport::CurrentTestFolder() / "db1.mdb";
  testsupport::MakeSampleDatabase(file);
  testsupport::UseDatabase(file);
  struct Window {
    const char* name;
    ui::Form& form;
    std::function<void()> prepare;  // what the learner does first, so that every control is there
  };
  // Chapter 3.3 is walked twice, first as it opens and then after its display button was clicked,
  // because a click can change which controls Tab reaches. The form is unloaded between the two,
  // so the second walk begins afresh.
  const Window windows[] = {
      {"main", app::frmMain::Instance(), [] {}},
      {"chapter32", chapters::frmChapter32::Instance(), [] {}},
      {"chapter33-empty", chapters::frmChapter33::Instance(), [] {}},
      {"chapter33", chapters::frmChapter33::Instance(), [] { chapters::frmChapter33::Instance().Ctl().cmdDisplay->click(); }},
      {"chapter34", chapters::frmChapter34::Instance(), [] { chapters::frmChapter34::Instance().Ctl().cmdStart->click(); }},
      {"chapter35", chapters::frmChapter35::Instance(), [] {}},
      {"chapter36", chapters::frmChapter36::Instance(), [] {}},
      {"about", about::frmAbout::Instance(), [] {}},
  };
  // When this names a folder, each stop is also saved there as a picture of the whole window and
  // an enlarged one of the control. Unset, the test just compares.
  const char* pictures = std::getenv("TRALMONA_FOCUS_PICTURES");
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    w.form.Show();
    w.prepare();
    QWidget* window = w.form.Window();
    window->activateWindow();
    // Activation arrives as an event, so the queue has to be worked off before the window counts
    // as active and can hold the keyboard focus.
    QApplication::processEvents();
    ASSERT_TRUE(window->isActiveWindow());
    // One Tab brings the focus to a stop reached by keyboard. That stop is where the walk starts
    // and where it is complete again.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    int reached = 0;
    // The limit of 40 stops ends the walk should Tab run in a circle that does not contain the
    // first stop.
    for (QWidget* focused = first; reached < 40;) {
      const QImage withFocus = Picture(window);
      // A control's position is relative to its parent, while the picture is of the whole window,
      // so the corner is mapped before the area is cut out.
      const QRect area(focused->mapTo(window, QPoint(0, 0)), focused->size());
      if (pictures) {
        const QString name = QString("%1-%2").arg(w.name).arg(reached, 2, 10, QChar('0'));
        withFocus.save(QDir(pictures).filePath(name + ".png"));
        const QImage close = withFocus.copy(area.adjusted(-6, -6, 6, 6));
        close.scaled(close.size() * 3).save(QDir(pictures).filePath(name + "-close.png"));
      }
      QTest::keyClick(focused, Qt::Key_Tab);
      QWidget* next = QApplication::focusWidget();
      // The first picture was taken before the Tab and the second after it. Comparing just the
      // area of the control that lost the focus keeps the mark on the next control from counting
      // as a difference.
      EXPECT_NE(withFocus.copy(area), Picture(window).copy(area)) << Describe(focused).toStdString();
      ++reached;
      // Checked after the comparison, so the last stop is counted too. Tab ends where it began
      // after a full round, or stays put in a window with a single stop.
      if (next == first || next == focused) break;
      focused = next;
    }
    EXPECT_GT(reached, 0);
    if (&w.form == &app::frmMain::Instance())
      w.form.Hide();
    else
      w.form.Unload();
  }
  testsupport::CurrentRecorder().TakeBoxes();
}

}  // namespace
