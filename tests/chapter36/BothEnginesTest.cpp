// Chapter 3.6 where the engine matters: the lost update of two programs, a
// row the database refuses and a new session's send, on the database file
// and on a database on a PostgreSQL server.
#include <gtest/gtest.h>

#include "chapters/frmChapter36.h"
#include "common/DataSource.h"
#include "tests/engines/Backend.h"
#include "tests/support/Recorder.h"

namespace {

using enginetest::Engine;

// Runs each test on a fresh window over the engine named by the parameter; the window is driven
// through its controls, while db_ plays the other program and reads back what was stored.
class Chapter36OnBothEngines : public enginetest::SampleOnEachEngine {
 protected:
  void SetUp() override {
    SampleOnEachEngine::SetUp();
    // A skip in the base SetUp only returns from that function, so without this check the window
    // would open with no database behind it.
    if (IsSkipped()) return;
    // Must come before SetCaption, which already loads the form and reads the rows.
    common::g_sConnString = db_->ConnectionString();
    form().SetCaption("3.6. Slanje podataka nazad u bazu");
    form().Show();
  }
  void TearDown() override {
    if (form().IsLoaded()) form().Unload();
  }
  static chapters::frmChapter36& form() { return chapters::frmChapter36::Instance(); }
  void Type(int box, const QString& text) { form().Ctl().view.txtField(box).setText(text); }
  void Next() { form().Ctl().view.cmdNavigation(2).click(); }
  void Send() { form().Ctl().cmdUpdate->click(); }
  std::string Column(const std::string& column, int userId) const {
    // PostgreSQL folds unquoted names to lower case, so the mixed-case columns need the quotes.
    return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
  }
  // Every box text shown since the last call, one after another.
  QString BoxTexts() {
    QString all;
    for (const auto& box : testsupport::CurrentRecorder().TakeBoxes()) all += box.text + "\n";
    return all;
  }
};

TEST_P(Chapter36OnBothEngines, AnotherProgramsSavedChangeIsKeptAndTheLearnersOtherRowIsSaved) {
  // Runs after the window has read its rows, so row 1 there still holds the old Telefon and the
  // send meets a conflict.
  db_->Exec("UPDATE tbl_Korisnici SET \"Telefon\" = 'tudji' WHERE \"UserID\" = 1");
  Type(6, "moj");
  Next();
  Type(3, "Jelena2");
  Send();
  const QString boxes = BoxTexts();
  EXPECT_TRUE(boxes.contains("changed by another user")) << boxes.toStdString();
  EXPECT_EQ(Column("Telefon", 1), "tudji");
  EXPECT_EQ(Column("Ime", 2), "Jelena2");
}

TEST_P(Chapter36OnBothEngines, ARefusedRowStaysAndTheNextPressSavesItOnceItIsRight) {
  // The recordset takes the empty Username and Next still reaches row 2; the refusal comes only
  // from the database, at the send.
  Type(1, "");
  Next();
  Type(4, "Petrovic2");
  Send();
  EXPECT_FALSE(BoxTexts().isEmpty());
  EXPECT_EQ(Column("Username", 1), "mmarkovic");
  EXPECT_EQ(Column("Prezime", 2), "Petrovic2");
  // Back to row 1, whose refused change is still pending.
  form().Ctl().view.cmdNavigation(0).click();
  Type(1, "mmarkovic2");
  Send();
  EXPECT_EQ(BoxTexts(), "");
  EXPECT_EQ(Column("Username", 1), "mmarkovic2");
}

INSTANTIATE_TEST_SUITE_P(Engines, Chapter36OnBothEngines, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
