// Start-up finds the database through where the program lives. A program
// that is not installed works on Data/db1.mdb beside it: when that file is
// missing the main window opens as usual, chapter 3.2's click reports the
// file in the standard error box, and nothing is made. An installed one (in
// <prefix>/bin of a tree holding its desktop entry) works on the learner's
// own copy, made from the built-in sample whenever it is missing. When the
// database's place cannot be had, the standard error box says why and no
// window is shown; the program then ends with a failure status.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "app/Main.h"
#include "app/frmMain.h"
#include "chapters/frmChapter32.h"
#include "common/DataSource.h"
#include "common/DatabaseLocation.h"
#include "platform/FileLock.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

using testsupport::CurrentRecorder;
namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::WriteFile;

enum class Tree {
  None,                   // the program's folder is not known
  CopyWithDatabase,       // a folder of its own, Data/db1.mdb beside the program
  CopyWithoutDatabase,    // the same without Data/
  BinOfNoInstalledTree,   // prefix/bin without the desktop entry, an old shipped sample beside
  InstalledCopyPresent,   // the learner's copy there, with the learner's changes
  InstalledCopyMissing,   // its Data folder there, the file not
  InstalledFolderDeleted, // the whole tralmona data folder gone (or never made)
  DataFolderUnwritable,   // XDG_DATA_HOME under a file
};

struct StartupCase {
  const char* name;
  Tree tree;
  const char* programFolder;  // relative to the test's folder
  const char* database;       // relative to the test's folder; "" when none is chosen
  int errorNumber;            // of the standard error box at start; 0 for none
  const char* errorText;
};

const StartupCase kStartups[] = {
    {"FolderUnknown", Tree::None, "", "", 76, "own folder could not be determined"},
    {"CopyWithDatabase", Tree::CopyWithDatabase, "copy", "copy/Data/db1.mdb", 0, ""},
    {"CopyWithoutDatabase", Tree::CopyWithoutDatabase, "copy", "copy/Data/db1.mdb", 0, ""},
    {"BinOfNoInstalledTree", Tree::BinOfNoInstalledTree, "prefix/bin", "prefix/bin/Data/db1.mdb", 0, ""},
    {"InstalledCopyPresent", Tree::InstalledCopyPresent, "prefix/bin", "data/tralmona/Data/db1.mdb", 0, ""},
    {"InstalledCopyMissing", Tree::InstalledCopyMissing, "prefix/bin", "data/tralmona/Data/db1.mdb", 0, ""},
    {"InstalledFolderDeleted", Tree::InstalledFolderDeleted, "prefix/bin", "data/tralmona/Data/db1.mdb", 0, ""},
    {"DataFolderUnwritable", Tree::DataFolderUnwritable, "prefix/bin", "", 75, "cannot be made"},
};

bool Installed(Tree tree) {
  return tree == Tree::InstalledCopyPresent || tree == Tree::InstalledCopyMissing ||
         tree == Tree::InstalledFolderDeleted || tree == Tree::DataFolderUnwritable;
}

// Opens chapter 3.2 from the main window and presses its big button once;
// gives the boxes shown and the text the window wrote.
std::pair<std::vector<testsupport::Box>, QString> PressChapter32() {
  QString text;
  CurrentRecorder().WhenModal([&](ui::Form& chapter) {
    auto& c = chapters::frmChapter32::Instance().Ctl();
    c.cmdAction->click();
    text = c.txtData->Text();
    chapter.Window()->close();
  });
  app::frmMain::Instance().Ctl().cmdMenu(0).click();
  return {CurrentRecorder().TakeBoxes(), text};
}

TEST(Startup, WhereTheProgramLivesChoosesTheDatabase) {
  for (const StartupCase& c : kStartups) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder temp;
    const fs::path program = temp / c.programFolder;
    const fs::path dataHome = temp / "data";
    std::map<std::string, std::string> environment = {{"XDG_DATA_HOME", dataHome.string()},
                                                      {"HOME", (temp / "home").string()}};
    fs::create_directories(program);
    fs::create_directories(temp / "home");
    if (Installed(c.tree)) testsupport::MakeInstalledTree(temp / "prefix");
    if (c.tree == Tree::CopyWithDatabase) {
      fs::create_directories(program / "Data");
      testsupport::MakeSampleDatabase(program / "Data/db1.mdb");
    }
    if (c.tree == Tree::BinOfNoInstalledTree) WriteFile(temp / "prefix/share/tralmona/db1.mdb", "old sample");
    if (!Installed(c.tree)) WriteFile(dataHome / "tralmona/Data/db1.mdb", "another copy's database");
    const fs::path own = dataHome / "tralmona/Data/db1.mdb";
    if (c.tree == Tree::InstalledCopyPresent) {
      fs::create_directories(own.parent_path());
      testsupport::CreateUsersFile(own, testsupport::NumberedUsers(2));
    }
    if (c.tree == Tree::InstalledCopyMissing) fs::create_directories(own.parent_path());
    if (c.tree == Tree::DataFolderUnwritable) {
      WriteFile(temp / "a-file", "");
      environment["XDG_DATA_HOME"] = (temp / "a-file/data").string();
    }
    std::optional<std::string> folder;
    if (c.tree != Tree::None) folder = program.string();
    const auto dataHomeBefore = testsupport::Snapshot(dataHome);
    const auto homeBefore = testsupport::Snapshot(temp / "home");
    const auto programBefore = testsupport::Snapshot(program);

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
    if (!started) {
      EXPECT_EQ(common::g_sConnString, "");
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "GRESKA");
      EXPECT_EQ(boxes[0].style, 16);
      const std::string text = boxes[0].text.toStdString();
      EXPECT_EQ(text.rfind("BROJ: " + std::to_string(c.errorNumber) + "\r\nOPIS: ", 0), 0u) << text;
      EXPECT_NE(text.find(c.errorText), std::string::npos) << text;
      continue;
    }
    const fs::path database = temp / c.database;
    EXPECT_EQ(common::g_sConnString, common::ConnectionStringFor(database.string()));
    EXPECT_EQ(app::DatabaseFile(), database);
    EXPECT_TRUE(boxes.empty());
    if (c.tree == Tree::InstalledCopyPresent)
      EXPECT_EQ(testsupport::ReadUsers(database), testsupport::NumberedUsers(2));
    if (c.tree == Tree::InstalledCopyMissing || c.tree == Tree::InstalledFolderDeleted)
      EXPECT_EQ(testsupport::ReadUsers(database).size(), 12u) << "the sample's users";
    if (fs::exists(database.parent_path())) {
      std::error_code why;  // the running program holds its database: a reset would be refused
      EXPECT_FALSE(platform::FileLock::Take(common::LockedFolderFor(database), platform::FileLock::Kind::Exclusive,
                                            why));
      EXPECT_EQ(why, std::errc::resource_unavailable_try_again);
    }

    const auto [chapterBoxes, text] = PressChapter32();
    if (fs::exists(database)) {
      EXPECT_TRUE(chapterBoxes.empty());
      EXPECT_TRUE(text.startsWith("UserID:")) << text.toStdString();
    } else {
      EXPECT_EQ(text, "");
      ASSERT_EQ(chapterBoxes.size(), 1u);
      EXPECT_EQ(chapterBoxes[0].caption, "GRESKA");
      EXPECT_EQ(chapterBoxes[0].style, 16);
      EXPECT_TRUE(chapterBoxes[0].text.contains(QString::fromStdString(database.string())))
          << chapterBoxes[0].text.toStdString();
      EXPECT_EQ(testsupport::Snapshot(program), programBefore) << "nothing is made beside the program";
    }
    if (!Installed(c.tree)) {
      EXPECT_EQ(testsupport::Snapshot(dataHome), dataHomeBefore) << "the data folder is not touched";
      EXPECT_EQ(testsupport::Snapshot(temp / "home"), homeBefore);
    }
    main.Hide();
  }
}

}  // namespace
