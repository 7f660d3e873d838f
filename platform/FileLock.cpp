/*
 * Ties one flock to one descriptor: Take opens and locks, a move hands the descriptor on leaving
 * -1, and destruction closes it.
 */
#include "platform/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {

std::optional<FileLock> FileLock::Take(const std::filesystem::path& file, Kind kind, std::error_code& why) {
  why.clear();
  // Without O_CLOEXEC a program started from this one would inherit the descriptor and could keep
  // the lock alive.
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    why.assign(errno, std::generic_category());
    return std::nullopt;
  }
  const int operation = kind == Kind::Shared ? LOCK_SH : LOCK_EX | LOCK_NB;
  int result;
  // A signal can interrupt the wait for a shared lock.
  do result = ::flock(descriptor, operation);
  while (result != 0 && errno == EINTR);
  if (result != 0) {
    // Saves errno before close can overwrite it.
    why.assign(errno == EWOULDBLOCK ? EAGAIN : errno, std::generic_category());
    ::close(descriptor);
    return std::nullopt;
  }
  return FileLock(descriptor);
}

FileLock::FileLock(FileLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

// Closing the file lets go of the lock.
FileLock::~FileLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace platform
