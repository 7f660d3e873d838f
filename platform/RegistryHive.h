#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Root keys and value types, by the numbers the registry has always used.
using HKEY = std::uint32_t;  // a key handle: a root key or a key opened below one
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

// A small registry held in memory: keys below the root keys, each with named
// values of a type and raw data. Key paths and value names are compared
// without regard to case, as the registry does. The hive is never written
// back anywhere; it is what the program reads.
class RegistryHive {
 public:
  struct Value {
    std::uint32_t type = REG_NONE;
    std::vector<std::uint8_t> data;
  };

  // A REG_SZ (or REG_EXPAND_SZ) value: the text's bytes and a closing NUL.
  static Value String(const std::string& text, std::uint32_t type = REG_SZ);
  static Value Dword(std::uint32_t number);  // four bytes, lowest first
  static Value Raw(std::uint32_t type, std::vector<std::uint8_t> data);

  // Adds the key and every key above it; a key may be empty.
  void AddKey(HKEY root, const std::string& path);
  // Adds the key if needed and sets one of its values.
  void SetValue(HKEY root, const std::string& path, const std::string& name, Value value);

  bool HasKey(HKEY root, const std::string& path) const;
  // nullptr when the key or the value does not exist.
  const Value* FindValue(HKEY root, const std::string& path, const std::string& name) const;

  static bool IsRootKey(HKEY key);

 private:
  using Values = std::map<std::string, Value>;  // by upper-case name
  static std::string KeyId(HKEY root, const std::string& path);
  std::map<std::string, Values> keys_;          // by KeyId
};

// What this computer offers in the registry's place. The system-information
// tool is the first of the known ones found in the folders of `searchPath`
// (a PATH-style list); its full path is the value "PATH" of
// "SOFTWARE\Microsoft\Shared Tools\MSINFO". With none found, the key is absent.
RegistryHive MachineHive(const std::string& searchPath);

// The names of the system-information tools looked for, in order of preference.
const std::vector<std::string>& KnownSystemInformationTools();

}  // namespace platform
