// The program started to be timed to its first paint: it says its main
// window painted, with that window's caption, and ends by itself, having
// opened no database.
#include <gtest/gtest.h>

#include "tests/app/ProgramRun.h"

namespace {

TEST(EndAfterFirstPaint, SaysTheMainWindowPaintedAndEndsWithoutOpeningTheDatabase) {
  const apptest::InstalledProgram program;
  const apptest::ProgramOutcome outcome = program.Run({}, {{"TRALMONA_QUIT_AFTER_START", "painted"}});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out.rfind("painted: TRALMONA", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.out.find('\n'), outcome.out.size() - 1) << "one line only: " << outcome.out;
  EXPECT_EQ(outcome.out.find("database:"), std::string::npos);
}

}  // namespace
