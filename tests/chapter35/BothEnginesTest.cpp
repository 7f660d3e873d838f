// Chapter 3.5 where the engine matters: the number a new row gets from the
// database, and a row the database refuses, on the database file and on a
// database on a PostgreSQL server.
#include "common/DataSource.h"
#include "tests/chapter35/Chapter35Test.h"
#include "tests/engines/Backend.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;
using enginetest::Engine;

class Chapter35OnBothEngines : public Chapter35Test, public ::testing::WithParamInterface<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server) {
      // GTEST_SKIP returns from SetUp, so without a server db_ stays null and the test body does
      // not run; TearDown still does.
      if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    }
    db_ = enginetest::SampleOn(GetParam());
    // Set before Show, because the window opens its data on whatever this global names at that
    // moment.
    common::g_sConnString = db_->ConnectionString();
    Window().SetCaption("3.5. Izmena podataka (UPDATE, DELETE, INSERT)");
    Window().Show();
  }
  // The quotes keep the column name's capitals, which PostgreSQL would otherwise fold to lower
  // case. A database null comes back as the text "NULL".
  std::string Column(const std::string& column, int userId) const {
    return db_->Scalar("SELECT \"" + column + "\" FROM tbl_Korisnici WHERE \"UserID\" = " + std::to_string(userId));
  }
  // Destroyed with the fixture, after TearDown has unloaded the window that uses it.
  std::unique_ptr<enginetest::Backend> db_;
};

TEST_P(Chapter35OnBothEngines, ASavedNewRowShowsTheNumberTheDatabaseGaveIt) {
  Press(F::kAdd);
  const QStringList typed = {"", "dara", "lozinka", "Đorđe", "Đurić", "2001-02-28", ""};
  // Starts at 1 because the UserID box is disabled; typed[0] only keeps the indexes aligned with
  // the rows.
  for (int row = 1; row < 7; ++row) Type(row, typed[row]);
  Press(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(Boxes()[0], "13");
  EXPECT_EQ(Column("Username", 13), "dara");
  EXPECT_EQ(Column("Prezime", 13), "Đurić");
  EXPECT_EQ(Column("Telefon", 13), "NULL");
}

TEST_P(Chapter35OnBothEngines, ARowWithoutTheRequiredNameIsRefusedAndKeptForCorrection) {
  Press(F::kEdit);
  Type(1, "");
  Press(F::kSave);
  ExpectError(data::ErrorNumber::ProviderFailure, "required");
  EXPECT_EQ(Column("Username", 1), "mmarkovic");
  // Save follows without pressing Edit again, which works only if the refusal left the window
  // editing.
  Type(1, "milan");
  Press(F::kSave);
  ExpectNoBoxes();
  EXPECT_EQ(Column("Username", 1), "milan");
}

INSTANTIATE_TEST_SUITE_P(Engines, Chapter35OnBothEngines, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
}  // namespace chapter35test
