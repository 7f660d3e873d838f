// The hive built from what the machine has: the system-information tool
// found on the search path.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/RegistryHive.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

const char kMsinfoKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";

// Creates the parent folders first, so "a/hardinfo/x" also makes a folder named hardinfo. The
// permissions are replaced, not added to, so a file made with false has no execute bit at all.
void MakeFile(const fs::path& file, bool executable) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "#!/bin/sh\n";
  fs::permissions(file, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

struct File {
  std::string path;  // below the test's folder
  bool executable = true;
};

struct HiveCase {
  const char* name;
  std::vector<File> files;
  std::vector<std::string> searchPath;  // folders below the test's folder; "." = relative
  std::string expected;                 // below the test's folder; empty = no key
};

// Joins the folders with ':' in the order given, so {"a", "b"} becomes "<dir>/a:<dir>/b". A "." is
// passed through as it stands, which keeps that entry relative.
std::string SearchPath(const testsupport::TempFolder& dir, const std::vector<std::string>& folders) {
  std::string joined;
  for (const auto& folder : folders) {
    if (!joined.empty()) joined += ':';
    joined += folder == "." || folder.empty() ? folder : (dir / folder).string();
  }
  return joined;
}

TEST(MachineHive, NamesTheFirstKnownToolOnTheSearchPath) {
  // The order of the tools outranks the order of the folders: hardinfo in b beats kinfocenter in
  // a, though a is searched first. Folder order decides only between two copies of the same tool.
  const HiveCase cases[] = {
      {"no tool anywhere", {{"bin/ls"}}, {"bin"}, ""},
      {"one tool", {{"bin/kinfocenter"}}, {"bin"}, "bin/kinfocenter"},
      {"the preferred tool wins", {{"a/kinfocenter"}, {"b/hardinfo"}}, {"a", "b"}, "b/hardinfo"},
      {"the first folder wins for one tool", {{"a/hardinfo"}, {"b/hardinfo"}}, {"b", "a"}, "b/hardinfo"},
      {"a file that cannot run", {{"a/hardinfo", false}, {"b/lshw-gtk"}}, {"a", "b"}, "b/lshw-gtk"},
      {"a folder of that name", {{"a/hardinfo/x"}}, {"a"}, ""},
      {"empty and relative entries", {{"a/hardinfo"}}, {"", ".", "a"}, "a/hardinfo"},
      {"an empty search path", {{"a/hardinfo"}}, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that a tool made for one case cannot be found by the next.
    testsupport::TempFolder dir;
    for (const auto& file : c.files) MakeFile(dir / file.path, file.executable);
    const RegistryHive hive = MachineHive(SearchPath(dir, c.searchPath));
    const RegistryHive::Value* value = hive.FindValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH");
    // Without a usable tool the key itself must be absent, not merely lack its PATH value.
    EXPECT_EQ(hive.HasKey(HKEY_LOCAL_MACHINE, kMsinfoKey), !c.expected.empty());
    if (c.expected.empty()) {
      EXPECT_EQ(value, nullptr);
      continue;
    }
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, REG_SZ);
    // Encoding the expected path with RegistryHive::String compares the stored bytes whole,
    // including the closing NUL.
    EXPECT_EQ(value->data, RegistryHive::String((dir / c.expected).string()).data);
  }
}

TEST(MachineHive, NeverHoldsTheSecondKey) {
  testsupport::TempFolder dir;
  MakeFile(dir / "bin/hardinfo", true);
  const RegistryHive hive = MachineHive((dir / "bin").string());
  // hardinfo is on the search path here, so the hive does get its first key; the second must be
  // missing even then.
  EXPECT_FALSE(hive.HasKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location"));
}

}  // namespace
