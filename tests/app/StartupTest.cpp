// Start-up finds the database through the program's own folder. When that
// folder cannot be determined, the standard error box says so and no window
// is shown; the program then ends with a failure status.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/Main.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "tests/support/Recorder.h"

namespace {

using testsupport::CurrentRecorder;

struct StartupCase {
  const char* name;
  std::optional<std::string> folder;  // what the system says the program's folder is
  bool starts;
  std::string connString;  // "" when none is built
};

const StartupCase kStartups[] = {
    {"FolderUnknown", std::nullopt, false, ""},
    {"FolderKnown", "/opt/tralmona", true,
     "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/opt/tralmona/Data/db1.mdb;Persist Security Info=False"},
};

TEST(Startup, UsesTheProgramsOwnFolderOrEndsWithTheStandardErrorBox) {
  for (const StartupCase& c : kStartups) {
    SCOPED_TRACE(c.name);
    common::g_sConnString.clear();
    const bool started = app::Main([&] { return c.folder; });
    EXPECT_EQ(started, c.starts);
    EXPECT_EQ(common::g_sConnString, c.connString);
    auto& main = app::frmMain::Instance();
    EXPECT_EQ(main.IsVisible(), c.starts);
    const auto boxes = CurrentRecorder().TakeBoxes();
    if (c.starts) {
      EXPECT_TRUE(boxes.empty());
      main.Hide();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    EXPECT_EQ(boxes[0].style, 16);
    EXPECT_TRUE(boxes[0].text.startsWith("BROJ: 76\r\nOPIS: ")) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.contains("own folder could not be determined")) << boxes[0].text.toStdString();
  }
}

}  // namespace
