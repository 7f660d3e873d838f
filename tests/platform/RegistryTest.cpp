// The read-only registry: opening keys, reading values into a caller's
// buffer, closing, over a hive the test gives it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace {

using namespace platform;

const std::string kKey = "SOFTWARE\\Tralmona\\Test";

// Installs a hive of known values before each test. The hive in use is shared by the whole
// process, so each test has to hand it back at the end.
class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    auto hive = std::make_shared<RegistryHive>();
    hive->SetValue(HKEY_LOCAL_MACHINE, kKey, "Text", RegistryHive::String("abc"));
    // Four different bytes make the byte order visible: the value must read back as 4, 3, 2, 1.
    hive->SetValue(HKEY_LOCAL_MACHINE, kKey, "Number", RegistryHive::Dword(0x01020304));
    // No bytes at all, not even a closing NUL, so a successful read reports size 0.
    hive->SetValue(HKEY_LOCAL_MACHINE, kKey, "Empty", RegistryHive::Raw(REG_SZ, {}));
    // 2000 characters and the closing NUL make 2001 bytes, more than the 1024-byte buffer used
    // below.
    hive->SetValue(HKEY_LOCAL_MACHINE, kKey, "Long", RegistryHive::String(std::string(2000, 'x')));
    // Only full paths are added, yet opening "SOFTWARE" alone must succeed: adding a key brings
    // the keys above it into being.
    hive->AddKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tralmona\\NoValues");
    UseRegistryHive(hive);
  }
  // Lets go of the test's hive, so later tests in the same process do not read its values.
  void TearDown() override { UseRegistryHive(nullptr); }
};

struct OpenCase {
  const char* name;
  HKEY root;
  std::string subKey;
  std::uint32_t options;
  std::uint32_t access;
  std::int32_t expected;
};

TEST_F(Registry, OpeningAKey) {
  const OpenCase cases[] = {
      {"the key itself", HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, ERROR_SUCCESS},
      {"names in another case", HKEY_LOCAL_MACHINE, "software\\TRALMONA\\test", 0, KEY_READ, ERROR_SUCCESS},
      {"a trailing backslash", HKEY_LOCAL_MACHINE, kKey + "\\", 0, KEY_READ, ERROR_SUCCESS},
      {"a key above it", HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, ERROR_SUCCESS},
      {"a key with no values", HKEY_LOCAL_MACHINE, "SOFTWARE\\Tralmona\\NoValues", 0, KEY_READ, ERROR_SUCCESS},
      {"the root key itself", HKEY_LOCAL_MACHINE, "", 0, KEY_READ, ERROR_SUCCESS},
      {"a missing key", HKEY_LOCAL_MACHINE, "SOFTWARE\\Nobody", 0, KEY_READ, ERROR_FILE_NOT_FOUND},
      {"the key under another root", HKEY_CURRENT_USER, kKey, 0, KEY_READ, ERROR_FILE_NOT_FOUND},
      {"only part of a name", HKEY_LOCAL_MACHINE, "SOFTWARE\\Tral", 0, KEY_READ, ERROR_FILE_NOT_FOUND},
      {"asking to write", HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ | 0x0002, ERROR_ACCESS_DENIED},
      {"options other than 0", HKEY_LOCAL_MACHINE, kKey, 1, KEY_READ, ERROR_INVALID_PARAMETER},
      {"a handle never opened", 0x4242, "", 0, KEY_READ, ERROR_INVALID_HANDLE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyHandle key;
    EXPECT_EQ(RegOpenKeyExA(c.root, c.subKey, c.options, c.access, key.Receive()), c.expected);
    // A failed open must leave the handle at 0, whichever error it returned.
    EXPECT_EQ(key.Get() != 0, c.expected == ERROR_SUCCESS);
  }
}

// An opened handle serves as the root of a further open, with the subkey named relative to it:
// "SOFTWARE" and then "Tralmona\\Test" reach the same key as kKey.
TEST_F(Registry, AKeyOpensBelowAnOpenedKey) {
  KeyHandle software;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, software.Receive()), ERROR_SUCCESS);
  KeyHandle test;
  ASSERT_EQ(RegOpenKeyExA(software.Get(), "Tralmona\\Test", 0, KEY_READ, test.Receive()), ERROR_SUCCESS);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  // Without a buffer the call only reports the size needed. It succeeds although size came in as
  // 0, where a real buffer that is too small gives ERROR_MORE_DATA.
  EXPECT_EQ(RegQueryValueExA(test.Get(), "Text", &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
}

struct QueryCase {
  const char* name;
  std::string valueName;
  std::uint32_t bufferSize;
  std::int32_t expected;
  std::uint32_t expectedType;
  // The bytes written on success, the bytes needed on ERROR_MORE_DATA, and the caller's own size,
  // unchanged, when the value is missing.
  std::uint32_t expectedSize;
  std::vector<std::uint8_t> expectedData;  // checked on success only
};

TEST_F(Registry, ReadingAValueIntoABuffer) {
  const QueryCase cases[] = {
      {"a string and its closing NUL", "Text", 1024, ERROR_SUCCESS, REG_SZ, 4, {'a', 'b', 'c', 0}},
      {"a name in another case", "TEXT", 1024, ERROR_SUCCESS, REG_SZ, 4, {'a', 'b', 'c', 0}},
      {"a buffer of exactly its size", "Text", 4, ERROR_SUCCESS, REG_SZ, 4, {'a', 'b', 'c', 0}},
      {"a DWORD, lowest byte first", "Number", 1024, ERROR_SUCCESS, REG_DWORD, 4, {4, 3, 2, 1}},
      {"a value with no data", "Empty", 1024, ERROR_SUCCESS, REG_SZ, 0, {}},
      {"a buffer one byte short", "Text", 3, ERROR_MORE_DATA, REG_SZ, 4, {}},
      {"a value longer than the buffer", "Long", 1024, ERROR_MORE_DATA, REG_SZ, 2001, {}},
      {"a missing value", "Nothing", 1024, ERROR_FILE_NOT_FOUND, 0, 1024, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyHandle key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, key.Receive()), ERROR_SUCCESS);
    // The 0xEE filler appears in none of the expected data, so a byte written past the value shows
    // up. The check below needs a spare byte, which the buffer of exactly 4 does not have.
    std::vector<std::uint8_t> buffer(c.bufferSize, 0xEE);
    std::uint32_t type = 0;
    // Goes in as the buffer's capacity and comes back as the value's size: for "Text" in a 3-byte
    // buffer, 3 goes in and 4 comes out.
    std::uint32_t size = c.bufferSize;
    EXPECT_EQ(RegQueryValueExA(key.Get(), c.valueName, &type, buffer.data(), &size), c.expected);
    EXPECT_EQ(type, c.expectedType);
    EXPECT_EQ(size, c.expectedSize);
    if (c.expected != ERROR_SUCCESS) continue;
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + size), c.expectedData);
    // Nothing beyond the value's data is touched.
    if (size < buffer.size()) {
      EXPECT_EQ(buffer[size], 0xEE);
    }
  }
}

TEST_F(Registry, AClosedKeyCanNoLongerBeReadOrClosed) {
  // A plain HKEY rather than a KeyHandle, so that the test makes both closing calls itself and can
  // check what each returns.
  HKEY key = 0;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  std::uint32_t size = 0;
  EXPECT_EQ(RegQueryValueExA(key, "Text", nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, AnOpenedKeyKeepsReadingTheHiveItWasOpenedIn) {
  KeyHandle key;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, key.Receive()), ERROR_SUCCESS);
  // SetUp's own pointer ended with SetUp, so after this line only the open key can keep the old
  // hive alive.
  UseRegistryHive(std::make_shared<RegistryHive>());  // dropping the only other reference
  std::uint32_t size = 0;
  EXPECT_EQ(RegQueryValueExA(key.Get(), "Text", nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 4u);
  // A new open looks in the hive now installed, which is empty, while the earlier handle still
  // reads the old one.
  KeyHandle again;
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, again.Receive()), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, GivingNoHiveGoesBackToTheMachines) {
  // Holding this pointer keeps the test's hive alive, so the machine's hive cannot be built at the
  // same address and the comparison below means what it says.
  const auto given = CurrentRegistryHive();
  UseRegistryHive(nullptr);
  const auto machines = CurrentRegistryHive();
  EXPECT_NE(machines, given);
  EXPECT_EQ(CurrentRegistryHive(), machines);  // built once
  EXPECT_FALSE(machines->HasKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools Location"));
}

}  // namespace
