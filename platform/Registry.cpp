/*
 * Answers registry calls, for reading alone, from a RegistryHive. Opening checks that the key
 * exists and files it under a new handle; queries find it by that handle, and closing erases it. A
 * key opened from a root takes the hive current at that moment, while one opened below another key
 * shares its parent's. The open keys, the handle counter and the given hive are statics without a
 * lock, so calls must not overlap between threads.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace platform {

namespace {

// An opened key: the hive it was opened in (kept alive while it is open,
// even if another hive is given meanwhile) and its place there.
struct OpenKey {
  std::shared_ptr<const RegistryHive> hive;
  HKEY root = 0;
  std::string path;
};

std::map<HKEY, OpenKey>& OpenKeys() {
  static std::map<HKEY, OpenKey> keys;
  return keys;
}

// Handles of opened keys stay well below the root keys' numbers.
HKEY NextHandle() {
  static HKEY next = 0x100;
  return next++;
}

std::shared_ptr<const RegistryHive>& GivenHive() {
  static std::shared_ptr<const RegistryHive> hive;
  return hive;
}

// Built from PATH at first use and then kept, so a later change to PATH has no effect.
const std::shared_ptr<const RegistryHive>& MachinesHive() {
  static const std::shared_ptr<const RegistryHive> hive = [] {
    const char* path = std::getenv("PATH");
    return std::make_shared<const RegistryHive>(MachineHive(path ? path : ""));
  }();
  return hive;
}

// An empty side adds no separator, so opening an empty subkey gives the parent's own path again.
std::string Joined(const std::string& parent, const std::string& child) {
  if (parent.empty()) return child;
  if (child.empty()) return parent;
  return parent + "\\" + child;
}

}  // namespace

std::int32_t RegOpenKeyExA(HKEY root, const std::string& subKey, std::uint32_t options, std::uint32_t access,
                           HKEY* result) {
  if (!result || options != 0) return ERROR_INVALID_PARAMETER;
  if ((access & ~KEY_READ) != 0) return ERROR_ACCESS_DENIED;
  OpenKey key;
  if (RegistryHive::IsRootKey(root)) {
    key = OpenKey{CurrentRegistryHive(), root, subKey};
  } else {
    const auto parent = OpenKeys().find(root);
    if (parent == OpenKeys().end()) return ERROR_INVALID_HANDLE;
    key = OpenKey{parent->second.hive, parent->second.root, Joined(parent->second.path, subKey)};
  }
  // Checked before a handle is taken, so a failed opening files nothing and leaves *result as it
  // was.
  if (!key.hive->HasKey(key.root, key.path)) return ERROR_FILE_NOT_FOUND;
  const HKEY handle = NextHandle();
  OpenKeys()[handle] = std::move(key);
  *result = handle;
  return ERROR_SUCCESS;
}

std::int32_t RegQueryValueExA(HKEY key, const std::string& valueName, std::uint32_t* type, std::uint8_t* data,
                              std::uint32_t* dataSize) {
  const auto open = OpenKeys().find(key);
  if (open == OpenKeys().end()) return ERROR_INVALID_HANDLE;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  const RegistryHive::Value* value = open->second.hive->FindValue(open->second.root, open->second.path, valueName);
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type) *type = value->type;
  const auto size = static_cast<std::uint32_t>(value->data.size());
  if (!dataSize) return ERROR_SUCCESS;
  // Compared before the true size overwrites the caller's. For 8 bytes of data and a buffer of 4,
  // the caller gets ERROR_MORE_DATA, a size of 8 and no bytes.
  const bool fits = *dataSize >= size;
  *dataSize = size;
  if (!data) return ERROR_SUCCESS;
  if (!fits) return ERROR_MORE_DATA;
  if (size != 0) std::memcpy(data, value->data.data(), size);
  return ERROR_SUCCESS;
}

std::int32_t RegCloseKey(HKEY key) {
  if (RegistryHive::IsRootKey(key)) return ERROR_SUCCESS;
  return OpenKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

KeyHandle::~KeyHandle() {
  // Zero means no key is held; handles start at 0x100.
  if (key_ != 0) RegCloseKey(key_);
}

// Giving null brings back the machine's own hive for keys opened from a root afterwards.
void UseRegistryHive(std::shared_ptr<const RegistryHive> hive) { GivenHive() = std::move(hive); }

std::shared_ptr<const RegistryHive> CurrentRegistryHive() {
  return GivenHive() ? GivenHive() : MachinesHive();
}

}  // namespace platform
