// A blind learner in a record window moves the row with the keyboard and
// hears where it now stands without moving the focus: the status line is a
// notice that screen readers are told of with every new position, and Orca
// speaks a notice as it shows ("notification Record: 2/12").
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <functional>

#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "tests/support/Recorder.h"
#include "tests/support/UseDatabase.h"
#include "tests/support/UsersFile.h"
#include "ui/NoticeLabel.h"

namespace {

using chapters::frmChapter35;

struct Move {
  const char* what;
  std::function<QWidget*()> control;
  Qt::Key key;
  int position;   // the row it reaches; 0 for the last, -1 for the one before it
  int fewerRows;  // than the window read at first
};

struct RecordWindow {
  const char* name;
  ui::Form& form;
  std::function<const chapters::RecordViewControls&()> view;
  std::vector<Move> moves;
};

// What a screen reader reads of the status line.
std::string Heard(QWidget* status) {
  QAccessibleInterface* notice = QAccessible::queryAccessibleInterface(status);
  return (notice->role() == QAccessible::Notification ? "notification " : "label ") +
         notice->text(QAccessible::Name).toStdString();
}

TEST(PositionHeard, EveryMoveByKeyAnnouncesTheNewPositionWhileTheFocusStays) {
  const auto file = testsupport::CurrentTestFolder() / "db1.mdb";
  testsupport::MakeSampleDatabase(file);
  testsupport::UseDatabase(file);
  auto& c34 = chapters::frmChapter34::Instance();
  auto& c35 = frmChapter35::Instance();
  auto& c36 = chapters::frmChapter36::Instance();
  auto nav34 = [&](int i) { return [&c34, i]() -> QWidget* { return &c34.Ctl().view.cmdNavigation(i); }; };
  auto nav35 = [&](int i) { return [&c35, i]() -> QWidget* { return &c35.Ctl().view.cmdNavigation(i); }; };
  auto nav36 = [&](int i) { return [&c36, i]() -> QWidget* { return &c36.Ctl().view.cmdNavigation(i); }; };
  auto action35 = [&](int i) { return [&c35, i]() -> QWidget* { return &c35.Ctl().cmdAction(i); }; };
  using namespace chapters;
  const RecordWindow windows[] = {
      {"3.4", c34, [&]() -> const RecordViewControls& { return c34.Ctl().view; },
       {{"Start", [&] { return c34.Ctl().cmdStart; }, Qt::Key_Space, 1, 0},
        {"Next", nav34(kNext), Qt::Key_Space, 2, 0},
        {"Last", nav34(kLast), Qt::Key_Space, 0, 0},
        {"the up-down", [&] { return c34.Ctl().udPosition; }, Qt::Key_Down, -1, 0},
        {"Previous", nav34(kPrevious), Qt::Key_Space, -2, 0}}},
      {"3.5", c35, [&]() -> const RecordViewControls& { return c35.Ctl().view; },
       {{"Next", nav35(kNext), Qt::Key_Space, 2, 0},
        {"Last", nav35(kLast), Qt::Key_Return, 0, 0},
        {"First", nav35(kFirst), Qt::Key_Space, 1, 0},
        {"First on the first row", nav35(kFirst), Qt::Key_Space, 1, 0},
        {"Next", nav35(kNext), Qt::Key_Space, 2, 0},
        {"Delete", action35(frmChapter35::kDelete), Qt::Key_Space, 2, 1},
        {"Refresh", action35(frmChapter35::kRefresh), Qt::Key_Space, 1, 1}}},
      {"3.6", c36, [&]() -> const RecordViewControls& { return c36.Ctl().view; },
       {{"Next", nav36(kNext), Qt::Key_Space, 2, 0},
        {"Last", nav36(kLast), Qt::Key_Space, 0, 0},
        {"Previous", nav36(kPrevious), Qt::Key_Space, -1, 0}}},
  };
  for (const RecordWindow& w : windows) {
    SCOPED_TRACE(w.name);
    const int rows = static_cast<int>(testsupport::ReadStoredUsers(file).size());
    ASSERT_GT(rows, 3);
    w.form.Show();
    w.form.Window()->activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(w.form.Window()->isActiveWindow());
    for (const Move& m : w.moves) {
      SCOPED_TRACE(m.what);
      QWidget* control = m.control();
      control->setFocus(Qt::TabFocusReason);
      QStringList announced;
      ui::NoticeLabel::OnAnnounced([&](const QString& text) { announced << text; });
      QTest::keyClick(control, m.key);
      ui::NoticeLabel::OnAnnounced({});
      const int count = rows - m.fewerRows;
      const int position = m.position > 0 ? m.position : count + m.position;
      const QString status = "Record: " + QString::number(position) + "/" + QString::number(count);
      EXPECT_EQ(w.view().lblStatus->Caption().toStdString(), status.toStdString());
      EXPECT_EQ(QApplication::focusWidget(), control) << "the focus stays where the learner is";
      EXPECT_EQ(announced, QStringList{status});
      EXPECT_EQ(Heard(w.view().lblStatus), "notification " + status.toStdString());
    }
    w.form.Unload();
  }
  testsupport::CurrentRecorder().TakeBeeps();
  testsupport::CurrentRecorder().TakeBoxes();
}

}  // namespace
