#include "platform/AppInfo.h"

#include <filesystem>
#include <system_error>

namespace platform {

const std::string& AppTitle() {
  static const std::string title = "Tralmona";
  return title;
}

Version AppVersion() { return Version{0, 0, 1}; }

std::string ProgramFolder() {
  std::error_code error;
  // /proc/self/exe names the program file itself, wherever it was started from.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::filesystem::current_path().string();
  return exe.parent_path().string();
}

}  // namespace platform
