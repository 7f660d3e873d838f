// Every window walked with Tab and Shift+Tab as a blind learner walks it:
// the keys go to the control that has the focus, and what has the focus,
// what shows and what each control is called are read through the
// accessibility interface, as a screen reader reads them. A walk fails on a
// trap (a round that misses a focusable control, or the focus that does not
// move on), on a control the focus reaches that is hidden or covered, and on
// a label whose accessible name hides its text.
//
// Each window in each of its looks is one line of the table in the test; a
// new window or a new tab of the trace window is one more line.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTest>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "about/frmAbout.h"
#include "app/ConsoleToggle.h"
#include "app/TraceWindowToggle.h"
#include "app/frmMain.h"
#include "console/ConsoleWindow.h"
#include "chapters/frmChapter32.h"
#include "chapters/frmChapter33.h"
#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "conflicts/ConflictsPanel.h"
#include "tests/support/RawConnection.h"
#include "tests/support/Recorder.h"
#include "tests/support/TraceLines.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"
#include "tracewindow/TraceWindow.h"

namespace {

using chapters::frmChapter35;

QString Describe(QAccessibleInterface* iface) {
  if (!iface) return "nothing";
  const QObject* o = iface->object();
  return QString("%1 '%2'").arg(o ? o->metaObject()->className() : "?", iface->text(QAccessible::Name));
}

// The control a screen reader is told has the focus in the window: in a
// table, the current cell has it, and the table is the control.
QAccessibleInterface* FocusIn(QWidget* window) {
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
  QAccessibleInterface* focus = root ? root->focusChild() : nullptr;
  while (focus && !qobject_cast<QWidget*>(focus->object())) focus = focus->parent();
  return focus;
}

// A control that hands its focus to another (a tab widget to its tab bar)
// is reached through that one.
QAccessibleInterface* TakerOfFocus(QAccessibleInterface* control) {
  auto* widget = qobject_cast<QWidget*>(control->object());
  while (widget && widget->focusProxy()) widget = widget->focusProxy();
  return widget ? QAccessible::queryAccessibleInterface(widget) : control;
}

// Every control of the window and below it, as the accessibility tree lists them.
void Collect(QAccessibleInterface* iface, std::vector<QAccessibleInterface*>& all) {
  for (int i = 0; i < iface->childCount(); ++i) {
    QAccessibleInterface* child = iface->child(i);
    if (!child || !child->isValid() || child->state().invisible) continue;
    // The cells of a table or list are reached with the arrows, inside their view.
    if (!qobject_cast<QWidget*>(child->object())) continue;
    all.push_back(child);
    Collect(child, all);
  }
}

// The showing child at the point that lies highest: children later in the
// list stand above earlier ones, as the window stacks them.
QAccessibleInterface* TopmostAt(QAccessibleInterface* parent, const QPoint& at) {
  for (int i = parent->childCount() - 1; i >= 0; --i) {
    QAccessibleInterface* child = parent->child(i);
    if (child && child->isValid() && !child->state().invisible && child->rect().contains(at)) return child;
  }
  return nullptr;
}

// Another control lies over the middle of this one.
bool Covered(QAccessibleInterface* root, QAccessibleInterface* control) {
  const QPoint middle = control->rect().center();
  QAccessibleInterface* hit = root;
  while (hit && hit != control && hit->object() != control->object()) hit = TopmostAt(hit, middle);
  return hit == nullptr;
}

bool Reachable(QAccessibleInterface* control) {
  const QAccessible::State state = control->state();
  return state.focusable && !state.invisible && !state.disabled;
}

// What a label shows, as plain text without its access-key marks.
QString ShownText(const QLabel& label) {
  QString text = Qt::mightBeRichText(label.text()) ? QTextDocumentFragment::fromHtml(label.text()).toPlainText()
                                                   : label.text();
  if (label.buddy()) text.remove(QRegularExpression("&(?!&)"));
  return text.simplified();
}

void ExpectLabelsSayWhatTheyShow(const std::vector<QAccessibleInterface*>& controls) {
  for (QAccessibleInterface* control : controls) {
    const auto* label = qobject_cast<const QLabel*>(control->object());
    if (!label || ShownText(*label).isEmpty()) continue;
    const QString name = control->text(QAccessible::Name).simplified();
    EXPECT_TRUE(name.contains(ShownText(*label)))
        << "the label shows '" << ShownText(*label).toStdString() << "' but is named '" << name.toStdString() << "'";
  }
}

// Option buttons side by side are one stop of the round, at the chosen one;
// the arrows choose among them.
bool OneStopWithAReachedOption(QAccessibleInterface* control, const std::set<QAccessibleInterface*>& reached) {
  if (control->role() != QAccessible::RadioButton) return false;
  for (QAccessibleInterface* other : reached)
    if (other->role() == QAccessible::RadioButton && other->parent() && control->parent() &&
        other->parent()->object() == control->parent()->object())
      return true;
  return false;
}

// One round of the key from the focus where it is, back to it.
std::vector<QAccessibleInterface*> Round(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                                         std::size_t controls) {
  std::vector<QAccessibleInterface*> reached;
  QAccessibleInterface* start = FocusIn(window);
  if (!start) return reached;
  QAccessibleInterface* focus = start;
  for (std::size_t step = 0; step <= controls + 2; ++step) {
    reached.push_back(focus);
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QAccessibleInterface* next = FocusIn(window);
    if (next == focus) {
      ADD_FAILURE() << "the focus stays on " << Describe(focus).toStdString();
      return reached;
    }
    if (next == start) return reached;
    if (!next) {
      ADD_FAILURE() << "the focus left the window from " << Describe(focus).toStdString();
      return reached;
    }
    focus = next;
  }
  ADD_FAILURE() << "the round never comes back to " << Describe(start).toStdString();
  return reached;
}

void Walk(QWidget* window) {
  window->activateWindow();
  QApplication::processEvents();
  ASSERT_TRUE(window->isActiveWindow());
  QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
  std::vector<QAccessibleInterface*> all;
  Collect(root, all);
  ExpectLabelsSayWhatTheyShow(all);
  std::set<QAccessibleInterface*> reachable;
  for (QAccessibleInterface* control : all)
    if (Reachable(control)) {
      EXPECT_FALSE(Covered(root, control)) << Describe(control).toStdString() << " is covered yet focusable";
      reachable.insert(TakerOfFocus(control));
    }
  ASSERT_FALSE(reachable.empty());
  if (!FocusIn(window)) QTest::keyClick(window, Qt::Key_Tab);
  ASSERT_NE(FocusIn(window), nullptr);

  const auto forward = Round(window, Qt::Key_Tab, Qt::NoModifier, reachable.size());
  for (QAccessibleInterface* focus : forward) {
    EXPECT_FALSE(focus->state().invisible) << Describe(focus).toStdString() << " is hidden";
    EXPECT_FALSE(Covered(root, focus)) << Describe(focus).toStdString() << " is covered";
  }

  const std::set<QAccessibleInterface*> reached(forward.begin(), forward.end());
  for (QAccessibleInterface* control : reachable)
    EXPECT_TRUE(reached.count(control) || OneStopWithAReachedOption(control, reached))
        << "Tab never reaches " << Describe(control).toStdString();

  // Shift+Tab goes the same round the other way.
  auto backward = Round(window, Qt::Key_Backtab, Qt::ShiftModifier, reachable.size());
  if (!backward.empty()) std::reverse(backward.begin() + 1, backward.end());
  EXPECT_EQ(backward, forward);
}

class KeyboardWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(testsupport::CurrentTestFolder().string()));
    file_ = testsupport::CurrentTestFolder() / "db1.mdb";
    testsupport::MakeSampleDatabase(file_);
    testsupport::UseDatabase(file_);
  }
  void TearDown() override {
    trace().close();
    trace().Clear();
    testsupport::CurrentRecorder().TakeBoxes();
  }
  static tracewindow::TraceWindow& trace() { return app::TheTraceWindow(); }

  // Shows the form modeless, as the walk needs it in front.
  static QWidget* Open(ui::Form& form, const std::function<void()>& then = {}) {
    form.Show();
    if (then) then();
    return form.Window();
  }
  static void Close(ui::Form& form) {
    if (&form == &app::frmMain::Instance())
      form.Hide();
    else
      form.Unload();
  }

  // The trace window on one of its tabs, with rows in its log.
  static QWidget* OpenTrace(const QString& tab) {
    trace().show();
    testsupport::TellMadeUpStatements(trace().Feed(), 30);
    QApplication::processEvents();
    QTabWidget* panels = trace().Panels();
    for (int i = 0; i < panels->count(); ++i)
      if (panels->tabText(i) == tab) panels->setCurrentIndex(i);
    EXPECT_EQ(panels->tabText(panels->currentIndex()), tab);
    trace().Log()->setFocus(Qt::TabFocusReason);  // the walk starts in the log
    return &trace();
  }

  // Chapter 3.5 with a Save that met another writer's change, so that the
  // conflicts panel has a row to settle.
  void MeetAnotherWriter() {
    auto& w = frmChapter35::Instance();
    w.Show();
    w.cmdAction_Click(frmChapter35::kEdit);
    w.Ctl().view.txtField(3).SetText("Anja");
    testsupport::RawConnection(file_).Exec(
        "UPDATE tbl_Korisnici SET Ime = Ime || 'x' WHERE UserID = (SELECT MIN(UserID) FROM tbl_Korisnici)");
    w.cmdAction_Click(frmChapter35::kSave);
    testsupport::CurrentRecorder().TakeBoxes();
    QTabWidget* panels = trace().Panels();
    for (int i = 0; i < panels->count(); ++i)
      if (auto* panel = qobject_cast<conflicts::ConflictsPanel*>(panels->widget(i))) {
        panel->Follow(&w);
        EXPECT_EQ(panel->RowsShown(), 1);
      }
  }

  std::filesystem::path file_;
};

TEST_F(KeyboardWalk, EveryWindowInEveryLookLetsTabAndShiftTabRoundEveryControlInSight) {
  using namespace chapters;
  auto& main = app::frmMain::Instance();
  auto& c32 = frmChapter32::Instance();
  auto& c33 = frmChapter33::Instance();
  auto& c34 = frmChapter34::Instance();
  auto& c35 = frmChapter35::Instance();
  auto& c36 = frmChapter36::Instance();
  auto& about = about::frmAbout::Instance();
  auto closeTrace = [] { trace().close(); };
  struct Window {
    const char* name;
    std::function<QWidget*()> open;
    std::function<void()> close;
  };
  const Window windows[] = {
      {"main", [&] { return Open(main); }, [&] { Close(main); }},
      {"3.2", [&] { return Open(c32); }, [&] { Close(c32); }},
      {"3.2 fetched", [&] { return Open(c32, [&] { c32.Ctl().cmdAction->click(); }); }, [&] { Close(c32); }},
      {"3.3 before the grid", [&] { return Open(c33); }, [&] { Close(c33); }},
      {"3.3 grid", [&] { return Open(c33, [&] { c33.Ctl().cmdDisplay->click(); }); }, [&] { Close(c33); }},
      {"3.4 before Start", [&] { return Open(c34); }, [&] { Close(c34); }},
      {"3.4 started", [&] { return Open(c34, [&] { c34.Ctl().cmdStart->click(); }); }, [&] { Close(c34); }},
      {"3.5 as opened", [&] { return Open(c35); }, [&] { Close(c35); }},
      {"3.5 editing", [&] { return Open(c35, [&] { c35.cmdAction_Click(frmChapter35::kEdit); }); }, [&] { Close(c35); }},
      {"3.5 adding", [&] { return Open(c35, [&] { c35.cmdAction_Click(frmChapter35::kAdd); }); }, [&] { Close(c35); }},
      {"3.5 after Cancel", [&] { return Open(c35, [&] { c35.cmdAction_Click(frmChapter35::kEdit); c35.cmdAction_Click(frmChapter35::kCancel); }); }, [&] { Close(c35); }},
      {"3.6", [&] { return Open(c36); }, [&] { Close(c36); }},
      {"About", [&] { return Open(about); }, [&] { Close(about); }},
      {"Konzola", [] { app::TheConsole()->show(); return app::TheConsole(); },
       [] { app::TheConsole()->close(); }},
      {"trace window, Stanje", [] { return OpenTrace("Stanje"); }, closeTrace},
      {"trace window, Sukobi", [] { return OpenTrace("Sukobi"); }, closeTrace},
      {"trace window, Drugi korisnik", [] { return OpenTrace("Drugi korisnik"); }, closeTrace},
      {"trace window, Sukobi with a row", [&] { MeetAnotherWriter(); return OpenTrace("Sukobi"); }, [&] { closeTrace(); Close(c35); }},
  };
  const QString pictures = qEnvironmentVariable("TRALMONA_SCREENSHOTS");
  for (const Window& w : windows) {
    SCOPED_TRACE(w.name);
    QWidget* window = w.open();
    Walk(window);
    // TRALMONA_SCREENSHOTS=<folder> keeps each window as the walk left it, the focus back where it began.
    if (!pictures.isEmpty()) {
      const QString file = "walk-" + QString(w.name).replace(QRegularExpression("[^A-Za-z0-9.]+"), "-") + ".png";
      EXPECT_TRUE(window->grab().save(QDir(pictures).filePath(file)));
    }
    w.close();
    testsupport::CurrentRecorder().TakeBoxes();
  }
}

}  // namespace
