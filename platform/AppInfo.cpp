/*
 * Gives the program's title and version as fixed values, and finds its folder by reading a
 * symbolic link.
 */
#include "platform/AppInfo.h"

#include <filesystem>
#include <system_error>

namespace platform {

const std::string& AppTitle() {
  static const std::string title = "Tralmona";
  return title;
}

Version AppVersion() { return Version{0, 0, 1}; }

// /proc/self/exe names the program file itself, wherever it was started from.
std::optional<std::string> ProgramFolder() { return ProgramFolderFrom("/proc/self/exe"); }

std::optional<std::string> ProgramFolderFrom(const std::filesystem::path& programLink) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink(programLink, error);
  // A target of /opt/app/prog gives /opt/app. A relative target is refused, as it does not say
  // which folder it starts from.
  if (error || !program.is_absolute() || !program.has_parent_path()) return std::nullopt;
  return program.parent_path().string();
}

}  // namespace platform
