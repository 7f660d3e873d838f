#pragma once

#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {

// An advisory lock (flock) on a file or a folder, held until this is
// destroyed. Every running program holds a shared one on its database's
// folder, so that a program about to replace the database can tell, by
// asking for an exclusive one, that nobody has the file open. The folder,
// unlike a lock file of its own, cannot be removed while the database is in
// it, and shares no lock with SQLite's own on the database file.
class FileLock {
 public:
  enum class Kind { Shared, Exclusive };

  // Opens `file` for reading only, so that any user who may read it may lock
  // it; makes nothing. A shared lock waits for an exclusive one held
  // elsewhere (it is held only while a file is replaced); an exclusive one
  // never waits. Nullopt when the lock cannot be had (`why` is then
  // std::errc::resource_unavailable_try_again) or the file cannot be opened
  // (`why` says why).
  static std::optional<FileLock> Take(const std::filesystem::path& file, Kind kind, std::error_code& why);

  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int descriptor) noexcept : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace platform
