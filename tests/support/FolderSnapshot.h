#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "tests/support/FileBytes.h"

namespace testsupport {

// Everything under a folder, the folder itself included: for each entry its
// place relative to the folder, its mode and owner, and a file's bytes. Two
// equal snapshots mean that nothing under the folder changed.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  const auto describe = [&](const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return;
    std::string what = std::to_string(info.st_mode) + " " + std::to_string(info.st_uid) + ":" +
                       std::to_string(info.st_gid);
    if (S_ISREG(info.st_mode)) what += " " + ReadFile(path);
    entries[path.lexically_relative(folder.parent_path()).string()] = what;
  };
  std::error_code ignored;
  if (!std::filesystem::exists(folder, ignored)) return entries;
  describe(folder);
  for (std::filesystem::recursive_directory_iterator it(folder, ignored), end; it != end; it.increment(ignored))
    describe(it->path());
  return entries;
}

// <prefix>/bin and Tralmona's desktop entry in <prefix>/share/applications:
// what makes <prefix>/bin an installed program's folder.
inline void MakeInstalledTree(const std::filesystem::path& prefix) {
  std::filesystem::create_directories(prefix / "bin");
  WriteFile(prefix / "share/applications/io.github.tralmona.Tralmona.desktop", "[Desktop Entry]\n");
}

}  // namespace testsupport
