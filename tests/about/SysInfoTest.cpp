// Finding and starting the system-information tool through the registry,
// over hives the tests give the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "about/frmAbout.h"
#include "data/errors/RuntimeError.h"
#include "tests/about/GivenHive.h"
#include "tests/about/RecordingShell.h"
#include "tests/support/Recorder.h"
#include "tests/support/TempFolder.h"

namespace {

using abouttest::GivenHive;
using abouttest::RecordingShell;
using platform::HKEY_LOCAL_MACHINE;
using platform::RegistryHive;
using testsupport::CurrentRecorder;

// The value "PATH" under this key is taken as the full path of the tool. The value "MSINFO" under
// the key below names a folder instead, in which a file MSINFO32.EXE is looked for.
const char kMsinfoKey[] = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
const char kLocationKey[] = "SOFTWARE\\Microsoft\\Shared Tools Location";
const char kUnavailable[] = "System Information Is Unavailable At This Time";

// One instance serves every test in the program, so a test that shows the dialog has to unload it
// again before the next one begins.
about::frmAbout& Dialog() { return about::frmAbout::Instance(); }

// expectedKeyVal is what the caller's string holds after the call. keyExists counts when value is
// none: it tells a key without the value from no key at all.
struct ReadCase {
  const char* name;
  std::optional<RegistryHive::Value> value;  // none: the value is missing
  bool keyExists;
  bool expected;
  std::string expectedKeyVal;
};

// Three outcomes are kept apart. A readable string or number gives true and its text; another type
// gives true and leaves the caller's string as it was; a value that is missing or too long gives
// false and empties the string.
TEST(GetKeyValue, ReadsStringsAndNumbersAndLeavesOtherTypesAlone) {
  const std::string kBefore = "held before";
  // The two long strings stand on either side of the limit: 1023 characters and the closing NUL
  // make 1024 bytes and are read, one character more is refused. Among the numbers, 305419896 is
  // 0x12345678, four different bytes, so a wrong byte order would give other digits, and
  // 4294967295 would come out as -1 if it were taken as signed.
  const ReadCase cases[] = {
      {"a string", RegistryHive::String("/usr/bin/hardinfo"), true, true, "/usr/bin/hardinfo"},
      {"a string without its closing NUL", RegistryHive::Raw(platform::REG_SZ, {'a', 'b'}), true, true, "ab"},
      {"a string that fills the buffer", RegistryHive::String(std::string(1023, 'x')), true, true,
       std::string(1023, 'x')},
      {"a string longer than the buffer", RegistryHive::String(std::string(1024, 'x')), true, false, ""},
      {"an expandable string", RegistryHive::String("%ProgramFiles%\\x", platform::REG_EXPAND_SZ), true, true,
       kBefore},
      {"binary data", RegistryHive::Raw(platform::REG_BINARY, {1, 2, 3}), true, true, kBefore},
      {"a DWORD", RegistryHive::Dword(305419896), true, true, "305419896"},
      {"a DWORD ending in a zero byte", RegistryHive::Dword(256), true, true, "256"},
      {"a DWORD of zero", RegistryHive::Dword(0), true, true, "0"},
      {"the largest DWORD", RegistryHive::Dword(4294967295u), true, true, "4294967295"},
      {"a missing value", std::nullopt, true, false, ""},
      {"a missing key", std::nullopt, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GivenHive hive;
    // Setting a value brings its key with it, so the key is added by itself just for the case of a
    // missing value. With neither step the hive stays without the key.
    if (c.value) hive->SetValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH", *c.value);
    else if (c.keyExists) hive->AddKey(HKEY_LOCAL_MACHINE, kMsinfoKey);
    // Starting from a text that is not empty lets the check below tell a string left alone from
    // one that was cleared.
    std::string KeyVal = kBefore;
    EXPECT_EQ(Dialog().GetKeyValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH", KeyVal), c.expected);
    EXPECT_EQ(KeyVal, c.expectedKeyVal);
  }
}

// A value that exists but holds no bytes is neither read nor reported as false: the call throws,
// and the caller's string keeps its old text.
TEST(GetKeyValue, AValueWithoutDataIsARunTimeErrorForTheCaller) {
  GivenHive hive;
  hive->SetValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH", RegistryHive::Raw(platform::REG_SZ, {}));
  std::string KeyVal = "held before";
  try {
    Dialog().GetKeyValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH", KeyVal);
    // Reached when the call returns normally, whatever it returned.
    ADD_FAILURE() << "no run-time error";
  } catch (const data::RuntimeError& error) {
    EXPECT_EQ(error.Number(), 5);
  }
  EXPECT_EQ(KeyVal, "held before");
}

// What the registry holds for one case; "@" in a path stands for the test's folder.
struct HiveCase {
  const char* name;
  // None leaves the first key out of the hive, so the search goes on to the second.
  std::optional<RegistryHive::Value> msinfoPath;
  std::optional<std::string> toolsLocation;
  std::vector<std::string> filesInFolder;    // below the test's folder
  std::vector<std::string> foldersInFolder;  // below the test's folder
  // The shell's answer to a start. Even when it is true, RecordingShell refuses an empty path.
  bool startSucceeds;
  // Every path handed to the shell, in order. A start that fails is recorded too, so a case can
  // expect both a start and the box.
  std::vector<std::string> expectedStarts;
  bool expectUnavailable;
};

// The folder's path is known only once the test runs, so the table writes "@" for it:
// "@/MSINFO32.EXE" becomes that path followed by "/MSINFO32.EXE". The first "@" is replaced, and a
// text without one, such as "/nowhere/sysinfo", comes back unchanged.
std::string InFolder(const testsupport::TempFolder& dir, std::string text) {
  if (const auto at = text.find('@'); at != std::string::npos) text.replace(at, 1, dir.Path().string());
  return text;
}

class SysInfo : public ::testing::Test {
 protected:
  void SetUp() override { Dialog().Show(); }
  void TearDown() override { Dialog().Unload(); }
};

// The cases fix the order of the search. A first value that can be read is used without a look at
// the second key, even if its start then fails. One that is too long, here 1101 characters, counts
// as missing and the second key gets its turn. One without data ends the search in the box,
// although the second key would have led to the tool. The folder of the second key must hold a
// file of exactly the name MSINFO32.EXE; a folder of that name or another spelling does not do.
TEST_F(SysInfo, StartsTheToolTheRegistryNamesOrSaysItIsUnavailable) {
  const HiveCase cases[] = {
      {"the first key: started at once, with no file check",
       RegistryHive::String("/nowhere/sysinfo"), std::nullopt, {}, {}, true, {"/nowhere/sysinfo"}, false},
      {"the first key, a path with spaces and shell characters, unchanged",
       RegistryHive::String("/opt/sys info; rm -rf ~ &"), std::nullopt, {}, {}, true,
       {"/opt/sys info; rm -rf ~ &"}, false},
      {"the first key, and the start fails",
       RegistryHive::String("/nowhere/sysinfo"), "@", {"MSINFO32.EXE"}, {}, false, {"/nowhere/sysinfo"}, true},
      {"only the second key, with the tool in its folder",
       std::nullopt, "@", {"MSINFO32.EXE"}, {}, true, {"@/MSINFO32.EXE"}, false},
      {"only the second key, with the tool in its folder, and the start fails",
       std::nullopt, "@", {"MSINFO32.EXE"}, {}, false, {"@/MSINFO32.EXE"}, true},
      {"only the second key, without the tool in its folder",
       std::nullopt, "@", {"msinfo32.exe", "OTHER.EXE"}, {}, true, {}, true},
      {"only the second key, with a folder of the tool's name",
       std::nullopt, "@", {}, {"MSINFO32.EXE"}, true, {}, true},
      {"neither key", std::nullopt, std::nullopt, {}, {}, true, {}, true},
      {"the first value too long to read, the second key missing",
       RegistryHive::String("/" + std::string(1100, 'x')), std::nullopt, {}, {}, true, {}, true},
      {"the first value too long to read, the second key holding the tool",
       RegistryHive::String("/" + std::string(1100, 'x')), "@", {"MSINFO32.EXE"}, {}, true, {"@/MSINFO32.EXE"},
       false},
      {"the first value without data", RegistryHive::Raw(platform::REG_SZ, {}), "@", {"MSINFO32.EXE"}, {}, true,
       {}, true},
      {"the first value an expandable string: the empty path does not start",
       RegistryHive::String("/nowhere/sysinfo", platform::REG_EXPAND_SZ), std::nullopt, {}, {}, true, {""}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempFolder dir;
    // Each stream is a temporary that closes at the end of its statement, so the file is on the
    // disk before the button is clicked.
    for (const auto& file : c.filesInFolder) std::ofstream(dir / file) << "tool";
    for (const auto& folder : c.foldersInFolder) std::filesystem::create_directory(dir / folder);
    GivenHive hive;
    if (c.msinfoPath) hive->SetValue(HKEY_LOCAL_MACHINE, kMsinfoKey, "PATH", *c.msinfoPath);
    if (c.toolsLocation)
      hive->SetValue(HKEY_LOCAL_MACHINE, kLocationKey, "MSINFO", RegistryHive::String(InFolder(dir, *c.toolsLocation)));
    // A new shell for each case starts with empty lists, and it must be in place before the click,
    // which would otherwise find no recorder to answer it.
    RecordingShell shell;
    shell.startSucceeds = c.startSucceeds;

    // click() runs the button's handler before it returns, so starts and boxes can be checked
    // right after it.
    Dialog().Ctl().cmdSysInfo->click();

    std::vector<std::string> expectedStarts;
    for (const auto& start : c.expectedStarts) expectedStarts.push_back(InFolder(dir, start));
    EXPECT_EQ(shell.started, expectedStarts);
    EXPECT_TRUE(shell.opened.empty());
    const auto boxes = CurrentRecorder().TakeBoxes();
    // An assertion that ends the test, because boxes[0] below must not be read when no box came.
    ASSERT_EQ(boxes.size(), c.expectUnavailable ? 1u : 0u);
    if (c.expectUnavailable) {
      EXPECT_EQ(boxes[0].text, kUnavailable);
      EXPECT_EQ(boxes[0].caption, "Tralmona");
      EXPECT_EQ(boxes[0].style, 0);
    }
    EXPECT_TRUE(Dialog().IsVisible());  // the dialog stays open either way
  }
}

}  // namespace
