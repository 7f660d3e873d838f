/*
 * Resolves the links under /proc/self/fd and compares each target with the file's canonical path
 * and with that path plus "-journal".
 */
#include "tests/support/OpenHandles.h"

#include <string>
#include <system_error>

namespace testsupport {

int OpenHandlesTo(const std::filesystem::path& file) {
  // Symbolic links are resolved here because the kernel's link targets are resolved too; the file
  // itself need not exist.
  const std::filesystem::path target = std::filesystem::weakly_canonical(file);
  const std::string journal = target.string() + "-journal";
  int count = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    std::error_code unreadable;
    const std::filesystem::path link = std::filesystem::read_symlink(entry.path(), unreadable);
    if (unreadable) continue;
    if (link == target || link.string() == journal) ++count;
  }
  return count;
}

}  // namespace testsupport
