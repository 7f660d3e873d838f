#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/RegistryHive.h"

namespace platform {

// The registry, read only: open a key below a root key, read one value's type
// and data into the caller's buffer, close the key. The calls answer with the
// registry's usual result numbers and read the current hive.
inline constexpr std::int32_t ERROR_SUCCESS = 0;
inline constexpr std::int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::int32_t ERROR_MORE_DATA = 234;

inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_NOTIFY = 0x0010;
inline constexpr std::uint32_t READ_CONTROL = 0x00020000;
inline constexpr std::uint32_t KEY_READ = READ_CONTROL | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY;

// Opens `subKey` below `root` (a root key or an opened key) and puts its
// handle into *result. Only reading is granted: any other access is refused.
std::int32_t RegOpenKeyExA(HKEY root, const std::string& subKey, std::uint32_t options, std::uint32_t access,
                           HKEY* result);

// Reads value `valueName` of the opened key. *dataSize holds the size of
// `data` on entry and the size of the value's data on return. A buffer too
// small gives ERROR_MORE_DATA and the size needed; `data` may be null to ask
// only for type and size. `type` may be null.
std::int32_t RegQueryValueExA(HKEY key, const std::string& valueName, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* dataSize);

std::int32_t RegCloseKey(HKEY key);

// An opened key that closes itself.
class KeyHandle {
 public:
  KeyHandle() = default;
  ~KeyHandle();
  KeyHandle(const KeyHandle&) = delete;
  KeyHandle& operator=(const KeyHandle&) = delete;

  HKEY* Receive() { return &key_; }  // for RegOpenKeyExA to fill in
  HKEY Get() const { return key_; }

 private:
  HKEY key_ = 0;
};

// The hive the calls read. Until one is given, the machine's own is built
// from PATH when first used. Giving nullptr goes back to the machine's.
void UseRegistryHive(std::shared_ptr<const RegistryHive> hive);
std::shared_ptr<const RegistryHive> CurrentRegistryHive();

}  // namespace platform
