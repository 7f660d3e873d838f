// The program's folder is read from the link that names the program file;
// when that link says nothing usable there is no folder, never a stand-in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/AppInfo.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* name;
  const char* target;  // what the link names; nullptr: no link at all; "" : a plain file, no link
  std::optional<std::string> expected;  // "@" stands for the test's folder
};

const FolderCase kFolders[] = {
    {"AProgramInAFolder", "@/bin/tralmona", "@/bin"},
    {"AFolderWithBlanks", "@/my programs/tralmona", "@/my programs"},
    {"AProgramInTheRoot", "/tralmona", "/"},
    {"ADeletedProgramFile", "@/bin/tralmona (deleted)", "@/bin"},
    {"NoLink", nullptr, std::nullopt},
    {"APlainFileInsteadOfALink", "", std::nullopt},
    {"ARelativeName", "tralmona", std::nullopt},
};

std::string Resolved(const testsupport::TempFolder& dir, const std::string& text) {
  return text.starts_with("@") ? dir.Path().string() + text.substr(1) : text;
}

TEST(ProgramFolder, IsTheFolderOfTheProgramFileTheLinkNamesAndNothingElse) {
  for (const FolderCase& c : kFolders) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder dir;
    const fs::path link = dir / "exe";
    if (c.target && *c.target) {
      fs::create_symlink(Resolved(dir, c.target), link);
    } else if (c.target) {
      std::ofstream(link) << "not a link";
    }
    const std::optional<std::string> folder = platform::ProgramFolderFrom(link);
    if (c.expected) {
      EXPECT_EQ(folder, Resolved(dir, *c.expected));
    } else {
      EXPECT_EQ(folder, std::nullopt);
    }
  }
}

}  // namespace
