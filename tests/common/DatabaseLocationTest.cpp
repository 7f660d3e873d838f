// Where the database lives, on a tiny install tree in the test's own folder:
// <prefix>/bin for the program, the desktop entry that makes it an installed
// tree, and a data folder of the learner's; beside it a program folder that
// is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

#include "common/DatabaseLocation.h"
#include "data/errors/RuntimeError.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

platform::EnvironmentLookup Lookup(const Environment& environment) {
  return [&environment](const char* name) -> const char* {
    const auto found = environment.find(name);
    return found == environment.end() ? nullptr : found->second.c_str();
  };
}

using testsupport::ReadFile;
using testsupport::WriteFile;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

struct PathCase {
  const char* name;
  Environment environment;
  const char* expected;  // "" for none
};

TEST(DatabaseLocation, TheLearnersCopyFollowsTheDesktopsDataFolder) {
  const PathCase cases[] = {
      {"DataHomeSet", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/ana"}}, "/x/data/tralmona/Data/db1.mdb"},
      {"DataHomeUnset", {{"HOME", "/home/ana"}}, "/home/ana/.local/share/tralmona/Data/db1.mdb"},
      {"DataHomeEmpty", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/tralmona/Data/db1.mdb"},
      {"DataHomeRelative", {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/ana/"}},
       "/home/ana/.local/share/tralmona/Data/db1.mdb"},
      {"NeitherIsAbsolute", {{"XDG_DATA_HOME", "data"}, {"HOME", "home"}}, ""},
      {"NothingSet", {}, ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = common::PerUserDatabasePath(Lookup(c.environment));
    EXPECT_EQ(path ? path->string() : "", c.expected);
  }
}

struct TreeCase {
  const char* name;
  const char* programFolder;  // relative to the test's folder
  const char* installedFile;  // made in the test's folder; "" for none
  bool installed;
};

TEST(DatabaseLocation, WhereTheProgramLivesTellsWhetherItIsInstalled) {
  const char* entry = "share/applications/io.github.tralmona.Tralmona.desktop";
  const TreeCase cases[] = {
      {"BinOfAnInstalledTree", "prefix/bin", "prefix/share/applications/io.github.tralmona.Tralmona.desktop", true},
      {"WithATrailingSeparator", "prefix/bin/", "prefix/share/applications/io.github.tralmona.Tralmona.desktop", true},
      {"BinWithoutTheDesktopEntry", "prefix/bin", "", false},
      {"BinBesideAnOldShippedSample", "prefix/bin", "prefix/share/tralmona/db1.mdb", false},
      {"AFolderOfItsOwn", "prefix/tralmona", "prefix/share/applications/io.github.tralmona.Tralmona.desktop", false},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder temp;
    fs::create_directories(temp / c.programFolder);
    if (*c.installedFile) WriteFile(temp / c.installedFile, "");
    EXPECT_EQ(common::IsInstalledProgramFolder((temp / c.programFolder).string()), c.installed);
  }
  testsupport::TempFolder temp;  // an entry that is a folder is none
  fs::create_directories(temp / "prefix/bin");
  fs::create_directories(temp / "prefix" / entry);
  EXPECT_FALSE(common::IsInstalledProgramFolder((temp / "prefix/bin").string()));
}

class InstallTree : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  fs::path bin = temp / "prefix/bin";
  fs::path own = temp / "home/data/tralmona/Data/db1.mdb";
  fs::path copied = temp / "copy";  // a program folder of its own, not installed
  Environment environment = {{"XDG_DATA_HOME", (temp / "home/data").string()}};

  void SetUp() override {
    testsupport::MakeInstalledTree(temp / "prefix");
    fs::create_directories(copied);
  }
  common::DatabasePlace Place(const fs::path& folder) {
    return common::FindDatabasePlace(folder.string(), Lookup(environment));
  }
  common::DatabasePlace Place() { return Place(bin); }
  static std::vector<testsupport::UserRow> SampleUsers() {
    testsupport::TempFolder sample;
    testsupport::MakeSampleDatabase(sample / "db1.mdb");
    return testsupport::ReadUsers(sample / "db1.mdb");
  }
};

TEST_F(InstallTree, AProgramThatIsNotInstalledUsesTheFileBesideItThereOrNotAndMakesNothing) {
  for (bool there : {true, false}) {
    SCOPED_TRACE(there ? "the file is there" : "the file is missing");
    if (there) WriteFile(copied / "Data/db1.mdb", "beside");
    const common::DatabasePlace place = Place(copied);
    EXPECT_EQ(place.database, copied / "Data/db1.mdb");
    EXPECT_FALSE(place.perUser);
    const auto before = testsupport::Snapshot(copied);
    common::MakePerUserCopy(place);
    EXPECT_EQ(testsupport::Snapshot(copied), before);
    EXPECT_FALSE(fs::exists(temp / "home"));
    fs::remove_all(copied / "Data");
  }
}

TEST_F(InstallTree, AnInstalledProgramUsesTheLearnersCopyEvenWithAFileBesideIt) {
  WriteFile(bin / "Data/db1.mdb", "beside");
  const common::DatabasePlace place = Place();
  EXPECT_EQ(place.database, own);
  EXPECT_TRUE(place.perUser);
}

TEST_F(InstallTree, TheFirstStartCopiesTheSampleAndLaterOnesKeepTheLearnersChanges) {
  const common::DatabasePlace place = Place();
  EXPECT_EQ(place.database, own);
  EXPECT_TRUE(place.perUser);
  common::MakePerUserCopy(place);
  EXPECT_EQ(testsupport::ReadUsers(own), SampleUsers());
  EXPECT_EQ(ModeOf(temp / "home/data"), 0700u);
  EXPECT_EQ(ModeOf(own.parent_path()) & 0700, 0700u);
  // Nothing but the file itself is left in the folder: no temporary copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(own.parent_path()), fs::directory_iterator()), 1);

  WriteFile(own, "changed by the learner");
  common::MakePerUserCopy(Place());
  EXPECT_EQ(ReadFile(own), "changed by the learner");
}

TEST_F(InstallTree, CompanionsLeftFromAnEarlierFileGoBeforeTheCopyTakesItsName) {
  WriteFile(own.string() + "-wal", "old rows");
  WriteFile(own.string() + "-journal", "old rows");
  common::MakePerUserCopy(Place());
  EXPECT_EQ(testsupport::ReadUsers(own), SampleUsers());
  EXPECT_FALSE(fs::exists(own.string() + "-wal"));
  EXPECT_FALSE(fs::exists(own.string() + "-journal"));
}

TEST_F(InstallTree, ResettingPutsTheSampleBackAndRemovesTheCompanions) {
  for (bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "the learner's copy" : "beside a program that is not installed");
    const fs::path database = installed ? own : copied / "Data/db1.mdb";
    WriteFile(database, "changed by the learner");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) WriteFile(database.string() + suffix, "old");
    const common::DatabasePlace place = Place(installed ? bin : copied);
    ASSERT_EQ(place.database, database);
    common::ReplaceWithSample(place);
    EXPECT_EQ(testsupport::ReadUsers(database), SampleUsers());
    for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(database.string() + suffix));
  }
}

struct FailureCase {
  const char* name;
  bool dataHomeUnderAFile;
  Environment environment;  // in place of the fixture's, when not empty
  int number;
  const char* says;
};

TEST_F(InstallTree, WhatCannotBeHadIsAnErrorThatSaysWhy) {
  const FailureCase cases[] = {
      {"DataFolderCannotBeMade", true, {}, 75, "cannot be made: Not a directory."},
      {"NoDataFolderNamed", false, {{"LANG", "C"}}, 76, "Neither XDG_DATA_HOME nor HOME"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    Environment environment = c.environment.empty() ? this->environment : c.environment;
    if (c.dataHomeUnderAFile) {
      WriteFile(temp / "a-file", "");
      environment["XDG_DATA_HOME"] = (temp / "a-file/data").string();
    }
    try {
      common::MakePerUserCopy(common::FindDatabasePlace(bin.string(), Lookup(environment)));
      ADD_FAILURE() << "no error";
    } catch (const data::RuntimeError& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_NE(error.Description().find(c.says), std::string::npos) << error.Description();
    }
    EXPECT_FALSE(fs::exists(own));
  }
}

}  // namespace
