// Where the database lives, on a tiny install tree in the test's own folder:
// <prefix>/bin for the program, <prefix>/share/tralmona/db1.mdb for the
// sample as shipped, and a data folder of the learner's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>

#include "common/DatabaseLocation.h"
#include "data/errors/RuntimeError.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Environment = std::map<std::string, std::string>;

// The returned function refers to the map and hands out pointers into its strings, so the map has
// to outlive it and stay unchanged while they are in use. A name that is not in the map gives
// nullptr, as getenv does, while one set to nothing gives an empty string, so the two cases stay
// apart.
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
  // The mask drops the file type bits: a folder's 040700 becomes 0700.
  return info.st_mode & 0777;
}

struct PathCase {
  const char* name;
  Environment environment;
  const char* expected;  // "" for none
};

// XDG_DATA_HOME counts only when it is an absolute path; empty or relative, it gives way to HOME
// with .local/share added, and if HOME is relative too there is no path at all.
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

// The share folder is a sibling of bin. The slash at the end of the second case must not count as
// a level of its own, though parent_path() alone would turn ".local/bin/" into ".local/bin".
TEST(DatabaseLocation, TheSampleIsFoundInTheInstalledShareFolder) {
  EXPECT_EQ(common::ShippedSamplePath("/usr/bin"), "/usr/share/tralmona/db1.mdb");
  EXPECT_EQ(common::ShippedSamplePath("/home/ana/.local/bin/"), "/home/ana/.local/share/tralmona/db1.mdb");
}

// The members are initialised from top to bottom, so temp has to stay first: the other paths are
// built from it. SetUp makes only the prefix side; the home folder stays absent, which lets a test
// see whether anything created it.
class InstallTree : public ::testing::Test {
 protected:
  testsupport::TempFolder temp;
  fs::path bin = temp / "prefix/bin";
  fs::path sample = temp / "prefix/share/tralmona/db1.mdb";
  fs::path own = temp / "home/data/tralmona/Data/db1.mdb";
  Environment environment = {{"XDG_DATA_HOME", (temp / "home/data").string()}};

  void SetUp() override {
    fs::create_directories(bin);
    WriteFile(sample, "as shipped");
  }
  // Looks at the disk anew on each call, so a test can arrange the files first and then ask.
  common::DatabasePlace Place() { return common::FindDatabasePlace(bin.string(), Lookup(environment)); }
};

TEST_F(InstallTree, ADatabaseBesideTheProgramIsUsedAsItIs) {
  WriteFile(bin / "Data/db1.mdb", "beside");
  const common::DatabasePlace place = Place();
  EXPECT_EQ(place.database, bin / "Data/db1.mdb");
  EXPECT_FALSE(place.perUser);
  common::MakePerUserCopy(place);
  EXPECT_EQ(ReadFile(place.database), "beside");
  // The data folder is named in the environment, yet nothing may be created there when the program
  // has a database of its own beside it.
  EXPECT_FALSE(fs::exists(temp / "home"));
}

TEST_F(InstallTree, TheFirstStartCopiesTheSampleAndLaterOnesKeepTheLearnersChanges) {
  const common::DatabasePlace place = Place();
  EXPECT_EQ(place.database, own);
  EXPECT_TRUE(place.perUser);
  common::MakePerUserCopy(place);
  EXPECT_EQ(ReadFile(own), "as shipped");
  EXPECT_EQ(ModeOf(temp / "home/data"), 0700u);
  // Only the owner's bits are compared here, since the folder may also be open to others; the data
  // home above must be exactly 0700.
  EXPECT_EQ(ModeOf(own.parent_path()) & 0700, 0700u);
  // Nothing but the file itself is left in the folder: no temporary copy.
  EXPECT_EQ(std::distance(fs::directory_iterator(own.parent_path()), fs::directory_iterator()), 1);

  WriteFile(own, "changed by the learner");
  common::MakePerUserCopy(Place());
  EXPECT_EQ(ReadFile(own), "changed by the learner");
}

// SQLite takes a -wal or -journal file by its name, so old ones could be played into the fresh
// copy.
TEST_F(InstallTree, CompanionsLeftFromAnEarlierFileGoBeforeTheCopyTakesItsName) {
  WriteFile(own.string() + "-wal", "old rows");
  WriteFile(own.string() + "-journal", "old rows");
  common::MakePerUserCopy(Place());
  EXPECT_EQ(ReadFile(own), "as shipped");
  EXPECT_FALSE(fs::exists(own.string() + "-wal"));
  EXPECT_FALSE(fs::exists(own.string() + "-journal"));
}

TEST_F(InstallTree, ResettingPutsTheSampleBackAndRemovesTheCompanions) {
  // The order matters: a database beside the program wins, so with true first its file would still
  // be there in the second round and Place() would not give the learner's copy.
  for (bool beside : {false, true}) {
    SCOPED_TRACE(beside ? "beside the program" : "the learner's copy");
    const fs::path database = beside ? bin / "Data/db1.mdb" : own;
    WriteFile(database, "changed by the learner");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) WriteFile(database.string() + suffix, "old");
    const common::DatabasePlace place = Place();
    ASSERT_EQ(place.database, database);
    common::ReplaceWithSample(place);
    EXPECT_EQ(ReadFile(database), "as shipped");
    for (const char* suffix : {"-journal", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(database.string() + suffix));
  }
}

struct FailureCase {
  const char* name;
  bool sampleThere;
  bool dataHomeUnderAFile;
  Environment environment;  // in place of the fixture's, when not empty
  int number;
  const char* says;
};

TEST_F(InstallTree, WhatCannotBeHadIsAnErrorThatSaysWhy) {
  const FailureCase cases[] = {
      {"NoSample", false, false, {}, 53, "share/tralmona/db1.mdb, is missing"},
      {"DataFolderCannotBeMade", true, true, {}, 75, "cannot be made: Not a directory."},
      {"NoDataFolderNamed", true, false, {{"LANG", "C"}}, 76, "Neither XDG_DATA_HOME nor HOME"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.sampleThere) fs::remove(sample);
    if (c.sampleThere) WriteFile(sample, "as shipped");
    // An empty environment stands for the fixture's, which is why the last case sets an unrelated
    // LANG. The local copy keeps the change below from reaching the next case.
    Environment environment = c.environment.empty() ? this->environment : c.environment;
    // A folder cannot be created below a regular file; the system's reason for that is the text
    // the case expects.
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
    // A failed start must not leave a database behind that the next start would take for the
    // learner's.
    EXPECT_FALSE(fs::exists(own));
  }
}

}  // namespace
