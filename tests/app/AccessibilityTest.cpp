// Every control of every window can be found by a screen reader: buttons by
// their caption or tool tip, boxes by the caption of their label.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAccessible>
#include <QLineEdit>
#include <QMenuBar>

#include "about/frmAbout.h"
#include "app/frmMain.h"
#include "chapters/frmChapter32.h"
#include "chapters/frmChapter33.h"
#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "tests/support/Recorder.h"

namespace {

// Headings, corner button and scroll bars are parts of their grid or box,
// which a screen reader reaches through it.
bool PartOfAnotherControl(const QWidget* w) {
  for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
    if (qobject_cast<const QAbstractScrollArea*>(p)) return true;
  return false;
}

bool TakesInput(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractScrollArea*>(w);
}

TEST(Accessibility, EveryControlOfEveryWindowHasAName) {
  // Where a window opens the database as it loads, a missing file only
  // brings its error box: the controls are there all the same.
  common::g_sConnString = common::ConnectionStringFor((testsupport::CurrentTestFolder() / "missing.mdb").string());
  struct Window {
    const char* name;
    ui::Form& form;
  };
  const Window windows[] = {
      {"main window", app::frmMain::Instance()},         {"3.2", chapters::frmChapter32::Instance()},
      {"3.3", chapters::frmChapter33::Instance()},       {"3.4", chapters::frmChapter34::Instance()},
      {"3.5", chapters::frmChapter35::Instance()},       {"3.6", chapters::frmChapter36::Instance()},
      {"About", about::frmAbout::Instance()},
  };
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    w.form.Load();
    int controls = 0;
    for (const QWidget* child : w.form.Client()->findChildren<QWidget*>()) {
      if (!TakesInput(child)) continue;
      if (PartOfAnotherControl(child)) continue;
      ++controls;
      // What a screen reader is told, as the accessibility bridge asks for it.
      QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(child));
      ASSERT_NE(spoken, nullptr);
      EXPECT_FALSE(spoken->text(QAccessible::Name).trimmed().isEmpty())
          << child->metaObject()->className() << " at " << child->x() << "," << child->y();
    }
    EXPECT_GT(controls, 0);
    if (&w.form != &app::frmMain::Instance()) w.form.Unload();
  }
  testsupport::CurrentRecorder().TakeBoxes();
}

}  // namespace
