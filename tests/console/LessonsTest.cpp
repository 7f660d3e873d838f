// Every lesson of "Primeri" run to its end through the window, step by step
// as the learner runs them (Enter on the step placed into "Naredba"), on the
// file and on a server, with the database checked afterwards.
#include <gtest/gtest.h>

#include <QMenu>

#include "console/Lessons.h"
#include "tests/console/ConsoleDriver.h"
#include "tests/engines/Backend.h"

namespace {

using consoletest::ConsoleDriver;
using enginetest::Engine;

// Runs each lesson on its own sample database for each engine, as one lesson's changes would spoil
// the counts another expects.
class LessonsOn : public enginetest::SampleOnEachEngine {
 protected:
  void SetUp() override {
    SampleOnEachEngine::SetUp();
    if (IsSkipped()) return;
    console_ = std::make_unique<ConsoleDriver>([this] { return db_->Connect(); });
  }

  // Chooses the lesson from the menu and runs every step it places; what
  // each step printed, in order.
  QStringList RunLesson(int index) {
    QMenu* menu = console_->window->Examples();
    const QList<QAction*> entries = menu->actions();
    EXPECT_EQ(entries.size(), static_cast<qsizetype>(console::Lessons().size()));
    // Choosing the entry places the first step into the input; each Enter then runs the step there
    // and brings the next one.
    entries[index]->trigger();
    QStringList outputs;
    const QStringList& steps = console::Lessons()[static_cast<std::size_t>(index)].steps;
    for (const QString& step : steps) {
      EXPECT_EQ(console_->window->Input()->toPlainText(), step) << "the step placed into Naredba";
      const qsizetype before = console_->Lines().size();
      QTest::keyClick(console_->window->Input(), Qt::Key_Return);
      // The echo of a step takes as many lines as the step has, so a step with two line breaks has
      // its output three lines after the old end.
      outputs << console_->Lines().mid(before + step.count('\n') + 1).join('\n');
    }
    EXPECT_EQ(console_->Lines().last(), "— kraj primera —");
    // The closing line arrives together with the last step's output and is cut off with its line
    // break. If that step printed nothing, an empty text remains.
    if (!outputs.isEmpty()) outputs.last().chop(QString("\n— kraj primera —").size());
    EXPECT_TRUE(console_->window->Input()->toPlainText().isEmpty());
    // An error the script does not catch fails the lesson. The conflict lesson passes because its
    // script catches the error and prints the number itself.
    for (const QString& out : outputs) {
      EXPECT_FALSE(out.contains("Error:")) << out.toStdString();
      EXPECT_FALSE(out.startsWith("BROJ:")) << out.toStdString();
    }
    return outputs;
  }
  std::string Scalar(const std::string& sql) const { return db_->Scalar(sql); }

  std::unique_ptr<ConsoleDriver> console_;
};

TEST_P(LessonsOn, ADetachedRecordsetSentBackChangesTheRowInTheDatabase) {
  const QStringList out = RunLesson(0);
  // The index is the step's place in the lesson, counted from 0, so adding or moving a step there
  // changes these checks.
  EXPECT_EQ(out[4].toStdString(), "1") << "one row waits";
  EXPECT_EQ(out.last().toStdString(), "\"011/123-456\"");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Telefon\" = '011/123-456'"), "1");
}

TEST_P(LessonsOn, AConflictInTwoStepsKeepsTheOtherUsersValue) {
  const QStringList out = RunLesson(1);
  EXPECT_TRUE(out[4].startsWith("-2147217864 ")) << out[4].toStdString();
  EXPECT_EQ(out[5].toStdString(), "1") << "one conflicting row";
  EXPECT_EQ(out[6].toStdString(), "\"Njihovo ime\"");
  EXPECT_EQ(out.last().toStdString(), "\"Njihovo ime\"");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Ime\" = 'Njihovo ime'"), "1");
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Ime\" = 'Moje ime'"), "0");
}

TEST_P(LessonsOn, ThePendingRowsThroughFilterAreDroppedWhenTheRecordsetCloses) {
  const QStringList out = RunLesson(2);
  EXPECT_EQ(out[1].toStdString(), "12");
  EXPECT_EQ(out[4].toStdString(), "2") << "a changed and a deleted row wait";
  EXPECT_EQ(out.last().toStdString(), "12");
  // The recordset was closed with two rows waiting, and the edited number must not have reached
  // the table.
  EXPECT_EQ(Scalar("SELECT count(*) FROM tbl_Korisnici WHERE \"Telefon\" = '021/555-000'"), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, LessonsOn, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return enginetest::NameOf(info.param); });

}  // namespace
