/*
 * Keeps a hive as one flat map from key ids to named values, and fills one from the programs
 * installed on the machine. Adding, setting and finding build the id from root and path in the
 * same way, so spellings that differ in case or in trailing backslashes meet at one entry. Setting
 * a value first adds its key and the keys above it. The machine's hive is a fresh one that
 * receives at most one value, the path of the first tool found.
 */
#include "platform/RegistryHive.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

// The lambda takes an unsigned char because toupper is undefined for negative numbers, which a
// plain char holding a byte above 127 can be.
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// "A\B\" and "A\B" name the same key.
std::string TrimmedPath(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

bool IsExecutableFile(const std::filesystem::path& file) {
  std::error_code error;
  // With the error_code overload a folder that can't be read counts as "not found" instead of
  // throwing. The file type is checked too, since directories usually pass the X_OK test.
  return std::filesystem::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

std::optional<std::string> FindOnSearchPath(const std::string& program, const std::string& searchPath) {
  std::stringstream folders(searchPath);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry or a relative one would depend on the folder the program
    // was started from; only absolute folders count.
    if (folder.empty() || folder.front() != '/') continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    // Normalised by text alone: the entry "/usr//bin/" gives "/usr/bin/hardinfo".
    if (IsExecutableFile(candidate)) return candidate.lexically_normal().string();
  }
  return std::nullopt;
}

}  // namespace

RegistryHive::Value RegistryHive::String(const std::string& text, std::uint32_t type) {
  Value value{type, std::vector<std::uint8_t>(text.begin(), text.end())};
  value.data.push_back(0);
  return value;
}

RegistryHive::Value RegistryHive::Dword(std::uint32_t number) {
  Value value{REG_DWORD, {}};
  // Shifts out the lowest byte first: 256 becomes 0, 1, 0, 0, whatever the byte order of the
  // machine.
  for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<std::uint8_t>(number >> (8 * i)));
  return value;
}

RegistryHive::Value RegistryHive::Raw(std::uint32_t type, std::vector<std::uint8_t> data) {
  return Value{type, std::move(data)};
}

bool RegistryHive::IsRootKey(HKEY key) { return key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS; }

std::string RegistryHive::KeyId(HKEY root, const std::string& path) {
  const std::string trimmed = TrimmedPath(path);
  // HKEY_LOCAL_MACHINE with "Software\" becomes "2147483650\SOFTWARE"; an empty path leaves the
  // root's number alone.
  return std::to_string(root) + (trimmed.empty() ? "" : "\\" + Upper(trimmed));
}

void RegistryHive::AddKey(HKEY root, const std::string& path) {
  const std::string trimmed = TrimmedPath(path);
  keys_[KeyId(root, trimmed)];
  // For "A\B\C" the cuts add "A" and then "A\B". Indexing creates an entry only where there is
  // none, so the values of existing keys stay.
  for (std::size_t cut = trimmed.find('\\'); cut != std::string::npos; cut = trimmed.find('\\', cut + 1))
    keys_[KeyId(root, trimmed.substr(0, cut))];
}

void RegistryHive::SetValue(HKEY root, const std::string& path, const std::string& name, Value value) {
  AddKey(root, path);
  keys_[KeyId(root, path)][Upper(name)] = std::move(value);
}

bool RegistryHive::HasKey(HKEY root, const std::string& path) const {
  if (!IsRootKey(root)) return false;
  // A root key exists even in an empty hive, where keys_ has no entry for it.
  return TrimmedPath(path).empty() || keys_.count(KeyId(root, path)) != 0;
}

// The result points into the hive: it must not outlive the hive, and setting the same value again
// changes what it points to.
const RegistryHive::Value* RegistryHive::FindValue(HKEY root, const std::string& path,
                                                   const std::string& name) const {
  const auto key = keys_.find(KeyId(root, path));
  if (key == keys_.end()) return nullptr;
  const auto value = key->second.find(Upper(name));
  return value == key->second.end() ? nullptr : &value->second;
}

const std::vector<std::string>& KnownSystemInformationTools() {
  static const std::vector<std::string> tools = {"hardinfo2", "hardinfo", "kinfocenter", "lshw-gtk"};
  return tools;
}

RegistryHive MachineHive(const std::string& searchPath) {
  RegistryHive hive;
  for (const std::string& tool : KnownSystemInformationTools()) {
    if (const auto path = FindOnSearchPath(tool, searchPath)) {
      hive.SetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH",
                    RegistryHive::String(*path));
      // The order of the tools outranks the order of the folders: hardinfo2 in the last folder
      // wins over hardinfo in the first.
      break;
    }
  }
  return hive;
}

}  // namespace platform
