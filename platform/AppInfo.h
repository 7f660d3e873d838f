#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// What the program knows about itself: its title, version and folder.
struct Version {
  int major = 0, minor = 0, revision = 1;
};

const std::string& AppTitle();  // "Tralmona"
Version AppVersion();

// The folder that holds the running program, without a trailing separator
// except for the root folder "/"; nullopt when the system does not say. No
// other folder ever stands in for it: the database is looked for there.
std::optional<std::string> ProgramFolder();

// The same, read from a link that names the program file; the system's own
// link is /proc/self/exe. Nullopt when the link cannot be read or does not
// name a file by its full path.
std::optional<std::string> ProgramFolderFrom(const std::filesystem::path& programLink);

}  // namespace platform
