// The other user's tab on its own terms, over the sample file: what it says
// with no row to work on, the row of chapter 3.4 as it moves, its boxes for
// a screen reader, a value the database refuses, a deletion declined, and
// every way the held row is let go of.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "chapters/frmChapter34.h"
#include "chapters/frmChapter35.h"
#include "common/DataSource.h"
#include "data/connection/Command.h"
#include "data/connection/Connection.h"
#include "data/errors/RuntimeError.h"
#include "otheruser/OtherUserPanel.h"
#include "tests/engines/Backend.h"
#include "tests/otheruser/LessonFixture.h"
#include "tests/support/Recorder.h"
#include "ui/Interaction.h"

namespace otherusertest {
namespace {

using chapters::frmChapter34;
using chapters::frmChapter35;
using enginetest::Engine;

void ExpectNothingToPress(const otheruser::OtherUserPanel& panel) {
  EXPECT_FALSE(panel.ReadAgainButton()->isEnabled());
  EXPECT_FALSE(panel.SaveButton()->isEnabled());
  EXPECT_FALSE(panel.DeleteButton()->isEnabled());
  EXPECT_FALSE(panel.HoldLockBox()->isEnabled());
}

TEST(OtherUserPanel, WithNoRecordWindowItSaysSoAndOffersNothing) {
  otheruser::OtherUserPanel panel;
  panel.show();
  EXPECT_TRUE(panel.Sentence().startsWith("Nijedan prozor sa zapisima")) << panel.Sentence().toStdString();
  EXPECT_EQ(panel.BoxCount(), 0);
  ExpectNothingToPress(panel);
}

class WithChapter34 : public ::testing::Test {
 protected:
  void SetUp() override {
    db = enginetest::SampleOn(Engine::File);
    common::g_sConnString = db->ConnectionString();
    form().SetCaption("3.4. Prolazak kroz recordset \"rucno\"");
    form().Show();
    panel.Follow(&form());
    panel.show();
  }
  void TearDown() override {
    if (form().IsLoaded()) form().Unload();
  }
  static frmChapter34& form() { return frmChapter34::Instance(); }
  std::unique_ptr<enginetest::Backend> db;
  otheruser::OtherUserPanel panel;
};

TEST_F(WithChapter34, FollowsTheRowTheWindowStandsOnWithOneNamedBoxPerColumn) {
  EXPECT_EQ(panel.Sentence(), "Prozor sa zapisima ne stoji ni na jednom redu.") << "before Start";
  ExpectNothingToPress(panel);
  form().Ctl().cmdStart->click();
  panel.FollowRowInFront();
  const QStringList columns = {"UserID", "Username", "Password", "Ime", "Prezime", "DatumRodjenja", "Telefon"};
  ASSERT_EQ(panel.BoxCount(), 7);
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(columns[i].toStdString());
    EXPECT_EQ(panel.BoxLabel(i)->text(), columns[i]);
    EXPECT_EQ(panel.BoxLabel(i)->buddy(), panel.Box(i));
    EXPECT_EQ(panel.Box(i)->accessibleName(), columns[i]);
    EXPECT_EQ(panel.Box(i)->isReadOnly(), i == 0) << "only the key is read only";
  }
  EXPECT_EQ(panel.Box(0)->text(), "1");
  EXPECT_EQ(panel.BoxFor("Username")->text(), "mmarkovic");
  EXPECT_TRUE(panel.SaveButton()->isEnabled());

  form().Ctl().view.cmdNavigation(2).click();  // Next
  panel.FollowRowInFront();
  EXPECT_EQ(panel.Box(0)->text(), "2");
  EXPECT_TRUE(panel.Sentence().contains("UserID = 2")) << panel.Sentence().toStdString();
  EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());
}

TEST_F(WithChapter34, ARefusedValueShowsTheErrorBoxAndChangesNothing) {
  form().Ctl().cmdStart->click();
  panel.FollowRowInFront();
  panel.BoxFor("Username")->clear();  // the column must hold a value
  panel.SaveButton()->click();
  const auto boxes = testsupport::CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_TRUE(boxes[0].text.startsWith("BROJ: ")) << boxes[0].text.toStdString();
  EXPECT_EQ(db->Scalar("SELECT \"Username\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "mmarkovic");
  EXPECT_EQ(panel.BoxFor("Username")->text(), "") << "kept for correcting";
  panel.BoxFor("Username")->setText("milan");
  panel.SaveButton()->click();
  EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());
  EXPECT_EQ(db->Scalar("SELECT \"Username\" FROM tbl_Korisnici WHERE \"UserID\" = 1"), "milan");
}

// The box says why once; the row is not tried again until asked, so that
// what the failure tells the log cannot make the panel try again and again.
TEST_F(WithChapter34, ARowThatCannotBeReadIsReportedOnceAndTriedAgainWhenAsked) {
  form().Ctl().cmdStart->click();
  const std::string reachable = common::g_sConnString;
  common::g_sConnString = common::ConnectionStringFor("/nonexistent/db1.mdb");
  panel.FollowRowInFront();
  panel.FollowRowInFront();
  const auto boxes = testsupport::CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "GRESKA");
  EXPECT_EQ(panel.Sentence(), "Drugi korisnik nije mogao da pročita red UserID = 1.");
  EXPECT_TRUE(panel.ReadAgainButton()->isEnabled());
  EXPECT_FALSE(panel.SaveButton()->isEnabled());
  common::g_sConnString = reachable;
  panel.ReadAgainButton()->click();
  EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());
  EXPECT_EQ(panel.BoxFor("Username")->text(), "mmarkovic");
}

TEST_F(WithChapter34, ADeletionDeclinedDeletesNothing) {
  form().Ctl().cmdStart->click();
  panel.FollowRowInFront();
  testsupport::CurrentRecorder().AnswerNextQuestion(ui::vbNo);
  panel.DeleteButton()->click();
  const auto boxes = testsupport::CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].text.contains("UserID = 1")) << boxes[0].text.toStdString();
  EXPECT_EQ(db->Scalar("SELECT count(*) FROM tbl_Korisnici"), "12");
  EXPECT_EQ(panel.Box(0)->text(), "1");
}

// Another writer that waits a tenth of a second for nobody.
bool AnotherWriterGetsThrough(const Lesson& lesson) {
  data::Connection writer;
  writer.SetBusyTimeout(100);
  writer.Open(lesson.db().ConnectionString());
  data::Command update(writer, "UPDATE tbl_Korisnici SET \"Telefon\" = ?1 WHERE \"UserID\" = 2");
  update.AppendParameter(data::Value::Text("x"));
  try {
    update.Execute();
    return true;
  } catch (const data::RuntimeError&) {
    return false;
  }
}

// However the held row is let go of, the transaction ends at once: another
// writer, who waits for nobody, gets through, and the other user changed
// nothing through it.
TEST(OtherUserPanelLock, EveryWayOfLettingGoEndsTheTransaction) {
  const struct {
    const char* name;
    std::function<void(Lesson&)> letGo;
  } ways[] = {
      {"unchecked", [](Lesson& l) { l.other().HoldLockBox()->click(); }},
      {"another tab chosen", [](Lesson& l) { l.Tabs().setCurrentIndex(0); }},
      {"the window of the tabs closed", [](Lesson& l) { l.Tabs().close(); }},
      {"the chapter window closed", [](Lesson& l) { l.CloseChapter(); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    Lesson lesson(Chapter::C35, Engine::File);
    lesson.other().HoldLockBox()->click();
    ASSERT_TRUE(lesson.other().HoldLockBox()->isChecked());
    EXPECT_FALSE(AnotherWriterGetsThrough(lesson)) << "held";
    way.letGo(lesson);
    EXPECT_FALSE(lesson.other().HoldLockBox()->isChecked());
    EXPECT_TRUE(AnotherWriterGetsThrough(lesson));
    EXPECT_EQ(lesson.Column("Ime", 1), "Milan");
    EXPECT_FALSE(testsupport::CurrentRecorder().HasUntakenBoxes());
  }
}

TEST(OtherUserPanelRows, ARowNotYetInTheDatabaseIsNotWorkedOn) {
  Lesson lesson(Chapter::C35, Engine::File);
  frmChapter35::Instance().Ctl().cmdAction(frmChapter35::kAdd).click();
  lesson.other().FollowRowInFront();
  EXPECT_TRUE(lesson.other().Sentence().contains("još nije upisan")) << lesson.other().Sentence().toStdString();
  ExpectNothingToPress(lesson.other());
  frmChapter35::Instance().Ctl().cmdAction(frmChapter35::kCancel).click();
  lesson.other().FollowRowInFront();
  EXPECT_EQ(lesson.other().Box(0)->text(), "1") << "back on the first row";
}

}  // namespace
}  // namespace otherusertest
