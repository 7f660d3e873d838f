/*
 * Reads a small settings file whole, or refuses it with a reason the user can act on.
 * ReadSettingsFile opens the file first and then checks and reads through that one descriptor, so
 * the facts checked belong to the file being read even if the path is replaced meanwhile. Every
 * refusal goes through Refuse, which throws, and OpenFile closes the descriptor as the exception
 * passes.
 */
#include "app/SettingsFile.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace app {

namespace {

// Closes the file on every way out.
struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

[[noreturn]] void Refuse(const std::string& path, const std::string& why) {
  throw SettingsFileRefused("The settings file \"" + path + "\" is not used: " + why + ". The program ends.");
}

// An owner without an entry in the user database is named by number.
std::string OwnerName(uid_t uid) {
  if (const passwd* user = getpwuid(uid)) return "the user \"" + std::string(user->pw_name) + "\"";
  return "the user number " + std::to_string(uid);
}

// The mask drops the file type bits, so 0100664 prints as "0664"; four octal digits at most fit
// the buffer with room to spare.
std::string ModeText(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

void RequireTrusted(const std::string& path, const struct stat& facts) {
  // Comes first because the size checked below means a byte count only for a regular file.
  if (!S_ISREG(facts.st_mode)) Refuse(path, "it is not a regular file");
  if (facts.st_uid != 0 && facts.st_uid != ::getuid())
    Refuse(path, "it belongs to " + OwnerName(facts.st_uid) + ", not to you or root");
  // Either bit is enough to refuse: mode 0664 fails, 0644 passes. This holds for root's files too.
  if (facts.st_mode & (S_IWGRP | S_IWOTH))
    Refuse(path, "users other than its owner may change it (mode " + ModeText(facts.st_mode) +
                     "); make it writable by its owner alone, as in chmod 644");
  if (static_cast<std::size_t>(facts.st_size) > kLargestSettingsFile)
    Refuse(path, "it is larger than " + std::to_string(kLargestSettingsFile / 1024) + " KiB");
}

}  // namespace

std::optional<std::string> ReadSettingsFile(const std::string& path) {
  // Not blocking: opening a FIFO to read would otherwise wait for a writer.
  OpenFile file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (file.fd < 0) {
    // Only a missing file or folder counts as no file; any other failure, such as denied
    // permission, is refused, so that the caller does not carry on as if nothing were configured.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    Refuse(path, std::string("it cannot be read (") + std::strerror(errno) + ")");
  }
  struct stat facts {};
  if (::fstat(file.fd, &facts) != 0) Refuse(path, std::string("it cannot be read (") + std::strerror(errno) + ")");
  RequireTrusted(path, facts);
  // Read one byte past the limit, so that a file that grew since fstat is still refused.
  std::string text(kLargestSettingsFile + 1, '\0');
  std::size_t have = 0;
  while (have < text.size()) {
    const ssize_t n = ::read(file.fd, text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Refuse(path, std::string("it cannot be read (") + std::strerror(errno) + ")");
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > kLargestSettingsFile)
    Refuse(path, "it is larger than " + std::to_string(kLargestSettingsFile / 1024) + " KiB");
  // Cuts off the unused zero bytes; an empty file gives an empty string, not nullopt.
  text.resize(have);
  return text;
}

}  // namespace app
