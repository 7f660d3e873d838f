// Start-up finds the database through the program's own folder: the file
// beside the program when it is there, otherwise the learner's own copy of
// the sample an installed program finds in <prefix>/share/tralmona. When
// neither can be had, the standard error box says why and no window is
// shown; the program then ends with a failure status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/frmMain.h"
#include "common/DataSource.h"
#include "common/DatabaseLocation.h"
#include "platform/FileLock.h"
#include "tests/support/Recorder.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using testsupport::CurrentRecorder;
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

enum class Tree { None, BesideTheProgram, Installed, InstalledWithoutSample, DataFolderUnwritable };

struct StartupCase {
  const char* name;
  Tree tree;
  const char* database;  // relative to the test's folder; "" when none is chosen
  int errorNumber;       // of the standard error box; 0 for none
  const char* errorText;
};

const StartupCase kStartups[] = {
    {"FolderUnknown", Tree::None, "", 76, "own folder could not be determined"},
    {"BesideTheProgram", Tree::BesideTheProgram, "prefix/bin/Data/db1.mdb", 0, ""},
    {"InstalledFirstStart", Tree::Installed, "data/tralmona/Data/db1.mdb", 0, ""},
    {"InstalledWithoutSample", Tree::InstalledWithoutSample, "", 53, "share/tralmona/db1.mdb, is missing"},
    {"DataFolderUnwritable", Tree::DataFolderUnwritable, "", 75, "cannot be made"},
};

TEST(Startup, ChoosesTheDatabaseOrEndsWithTheStandardErrorBox) {
  for (const StartupCase& c : kStartups) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder temp;
    const fs::path bin = temp / "prefix/bin";
    std::map<std::string, std::string> environment = {{"XDG_DATA_HOME", (temp / "data").string()}};
    if (c.tree == Tree::BesideTheProgram) WriteFile(bin / "Data/db1.mdb", "beside");
    if (c.tree == Tree::Installed || c.tree == Tree::DataFolderUnwritable)
      WriteFile(temp / "prefix/share/tralmona/db1.mdb", "sample");
    if (c.tree == Tree::DataFolderUnwritable) {
      WriteFile(temp / "a-file", "");
      environment["XDG_DATA_HOME"] = (temp / "a-file/data").string();
    }
    std::optional<std::string> folder;
    if (c.tree != Tree::None) folder = bin.string();

    common::g_sConnString.clear();
    const bool started = app::Main([&] { return folder; },
                                   [&](const char* name) -> const char* {
                                     const auto found = environment.find(name);
                                     return found == environment.end() ? nullptr : found->second.c_str();
                                   });
    EXPECT_EQ(started, c.errorNumber == 0);
    auto& main = app::frmMain::Instance();
    EXPECT_EQ(main.IsVisible(), started);
    const auto boxes = CurrentRecorder().TakeBoxes();
    if (started) {
      const fs::path database = temp / c.database;
      EXPECT_EQ(common::g_sConnString, common::ConnectionStringFor(database.string()));
      EXPECT_EQ(app::DatabaseFile(), database);
      if (c.tree == Tree::Installed) {
        EXPECT_EQ(ReadFile(database), "sample");
      }
      EXPECT_TRUE(boxes.empty());
      std::error_code why;  // the running program holds its database: a reset would be refused
      EXPECT_FALSE(platform::FileLock::Take(common::LockFileFor(database), platform::FileLock::Kind::Exclusive, why));
      EXPECT_EQ(why, std::errc::resource_unavailable_try_again);
      main.Hide();
      continue;
    }
    EXPECT_EQ(common::g_sConnString, "");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    EXPECT_EQ(boxes[0].style, 16);
    const std::string text = boxes[0].text.toStdString();
    EXPECT_EQ(text.rfind("BROJ: " + std::to_string(c.errorNumber) + "\r\nOPIS: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.errorText), std::string::npos) << text;
  }
}

}  // namespace
