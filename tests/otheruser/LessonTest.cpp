// The lesson of chapters 3.5 and 3.6 with the other user inside the
// program, on the file and on a server: the other user changes, deletes or
// locks the row the chapter shows, and the learner's Save or send meets it.
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "tests/conflicts/PanelChecks.h"
#include "tests/otheruser/LessonFixture.h"
#include "ui/Interaction.h"

namespace otherusertest {
namespace {

using enginetest::Engine;

class LessonOnBothEngines : public ::testing::TestWithParam<std::tuple<Chapter, Engine>> {
 protected:
  void SetUp() override {
    if (std::get<1>(GetParam()) == Engine::Server) {
      if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    }
    lesson = std::make_unique<Lesson>(std::get<0>(GetParam()), std::get<1>(GetParam()));
  }
  void TearDown() override { lesson.reset(); }
  // The standard error box first, whatever list of the provider's errors follows it.
  void ExpectErrorBoxSaying(const char* words, const char* alsoWords = nullptr) {
    const auto boxes = lesson->TakeBoxes();
    ASSERT_FALSE(boxes.empty()) << "no error was shown";
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    EXPECT_TRUE(boxes[0].text.contains(words)) << boxes[0].text.toStdString();
    if (alsoWords) {
      EXPECT_TRUE(boxes[0].text.contains(alsoWords)) << boxes[0].text.toStdString();
    }
  }
  void ExpectNoBoxes() {
    const auto boxes = lesson->TakeBoxes();
    EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
  }

  std::unique_ptr<Lesson> lesson;
};

TEST_P(LessonOnBothEngines, TheOtherUsersChangeIsAConflictAndKeepingMineThenSavesIt) {
  EXPECT_EQ(lesson->other().BoxFor("Ime")->text(), "Milan");
  EXPECT_TRUE(lesson->other().Sentence().contains("UserID = 1")) << lesson->other().Sentence().toStdString();
  lesson->OtherUserSaves("Ime", "Drugi");
  ExpectNoBoxes();
  EXPECT_EQ(lesson->Column("Ime", 1), "Drugi") << "committed at once";
  EXPECT_EQ(lesson->other().BoxFor("Ime")->text(), "Drugi") << "read back";

  lesson->LearnerTypes(3, "Moje");
  lesson->LearnerSaves();
  ExpectErrorBoxSaying("changed by another user");
  EXPECT_EQ(lesson->Column("Ime", 1), "Drugi") << "the database keeps the other user's value";
  ASSERT_EQ(lesson->conflicts().RowsShown(), 1);
  EXPECT_EQ(conflictstest::TableLines(lesson->conflicts(), 0), QStringList{"Ime | Moje* | Milan | Drugi*"});

  lesson->conflicts().KeepMineButton(0)->click();
  ExpectNoBoxes();
  lesson->LearnerSaves();
  ExpectNoBoxes();
  EXPECT_EQ(lesson->Column("Ime", 1), "Moje");
  EXPECT_EQ(lesson->Column("Prezime", 1), "Marković") << "nothing else of the row changed";
}

TEST_P(LessonOnBothEngines, TheOtherUsersDeletionIsReportedAtTheLearnersSend) {
  testsupport::CurrentRecorder().AnswerNextQuestion(ui::vbYes);
  lesson->other().DeleteButton()->click();
  const auto asked = lesson->TakeBoxes();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, "Drugi korisnik");
  EXPECT_EQ(asked[0].style & 7, ui::vbYesNo);
  EXPECT_EQ(lesson->db().Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"UserID\" = 1"), "0");
  EXPECT_TRUE(lesson->other().Sentence().contains("obrisan")) << lesson->other().Sentence().toStdString();
  EXPECT_FALSE(lesson->other().SaveButton()->isEnabled());

  lesson->LearnerTypes(3, "Moje");
  lesson->LearnerSaves();
  ExpectErrorBoxSaying("deleted by another user");
  ASSERT_EQ(lesson->conflicts().RowsShown(), 1);
  EXPECT_EQ(lesson->conflicts().KeepMineButton(0), nullptr) << "a deleted row can only be taken";
}

// The learner's Save waits for the held row about the connection's busy
// wait (two seconds), then fails with the change still there; once the
// other user lets go, the same Save goes through.
TEST_P(LessonOnBothEngines, AHeldRowMakesTheLearnersSaveWaitAndFailUntilItIsLetGo) {
  lesson->other().HoldLockBox()->click();
  ExpectNoBoxes();
  ASSERT_TRUE(lesson->other().HoldLockBox()->isChecked());
  EXPECT_FALSE(lesson->other().SaveButton()->isEnabled()) << "the held row is only read";

  lesson->LearnerTypes(3, "Moje");
  const auto start = std::chrono::steady_clock::now();
  lesson->LearnerSaves();
  const auto waited = std::chrono::steady_clock::now() - start;
  // Each engine says why in its own words; both say that nothing was lost.
  ExpectErrorBoxSaying(std::get<1>(GetParam()) == Engine::File ? "in use by another program" : "lock timeout",
                       "nothing was saved");
  EXPECT_GE(waited, std::chrono::milliseconds(1500));
  EXPECT_LT(waited, std::chrono::seconds(10));
  EXPECT_EQ(lesson->Column("Ime", 1), "Milan");
  EXPECT_EQ(lesson->LearnerBox(3), "Moje") << "nothing lost";

  lesson->other().HoldLockBox()->click();
  EXPECT_FALSE(lesson->other().HoldLockBox()->isChecked());
  ExpectNoBoxes();
  lesson->LearnerSaves();
  ExpectNoBoxes();
  EXPECT_EQ(lesson->Column("Ime", 1), "Moje");
}

INSTANTIATE_TEST_SUITE_P(Lessons, LessonOnBothEngines,
                         ::testing::Combine(::testing::Values(Chapter::C35, Chapter::C36),
                                            ::testing::Values(Engine::File, Engine::Server)),
                         [](const auto& info) {
                           return NameOf(std::get<0>(info.param)) + "_" + enginetest::NameOf(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace otherusertest
