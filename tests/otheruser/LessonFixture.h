#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "chapters/frmChapter35.h"
#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "conflicts/ConflictsPanel.h"
#include "otheruser/OtherUserPanel.h"
#include "tests/engines/Backend.h"
#include "tests/support/Recorder.h"

namespace otherusertest {

enum class Chapter { C35, C36 };
std::string NameOf(Chapter chapter);

// The lesson in one place: a chapter window that changes rows, the other
// user's tab and the conflicts panel beside it, over the sample database on
// the file or on a server. The learner works through the chapter's own
// buttons, the other user through the tab's.
class Lesson {
 public:
  Lesson(Chapter chapter, enginetest::Engine engine);
  ~Lesson();

  Chapter chapter() const { return chapter_; }
  enginetest::Backend& db() const { return *db_; }
  otheruser::OtherUserPanel& other() const { return *other_; }
  conflicts::ConflictsPanel& conflicts() const { return *conflicts_; }
  QWidget* ChapterWindow() const;
  // The tabs the other user's stands among, as in "Šta baza vidi": a blank
  // one first, the other user's chosen.
  QTabWidget& Tabs() const { return *tabs_; }

  // The learner: types into a box of the record view (chapter 3.5 first
  // presses Edit), then Save (3.5) or "Vrati podatke u bazu" (3.6).
  void LearnerTypes(int box, const QString& text);
  void LearnerSaves();
  QString LearnerBox(int box) const;
  void CloseChapter();

  // The other user: types into its box for the column and presses its Save.
  void OtherUserSaves(const QString& column, const QString& text);

  std::string Column(const std::string& column, int userId) const;
  std::vector<testsupport::Box> TakeBoxes() const { return testsupport::CurrentRecorder().TakeBoxes(); }

 private:
  Chapter chapter_;
  std::unique_ptr<enginetest::Backend> db_;
  std::unique_ptr<QTabWidget> tabs_;
  std::unique_ptr<otheruser::OtherUserPanel> other_;
  std::unique_ptr<conflicts::ConflictsPanel> conflicts_;
};

}  // namespace otherusertest
