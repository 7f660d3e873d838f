#pragma once

#include <filesystem>
#include <memory>

namespace datatest {

// SQLite's own file layer, as a disk without a free block would show it to
// SQLite: while the disk is full, a write inside what a file of `folder`
// already holds goes through and one that needs more room fails with
// SQLITE_FULL, as on a full tmpfs. Files elsewhere are left alone. It works
// for any user, where mounting a small disk needs root.
//
// It is SQLite's default file layer while the object lives, so a connection
// must be opened after it is made and closed before it goes.
class FullDiskFiles {
 public:
  explicit FullDiskFiles(const std::filesystem::path& folder);
  ~FullDiskFiles();
  FullDiskFiles(const FullDiskFiles&) = delete;
  FullDiskFiles& operator=(const FullDiskFiles&) = delete;

  void Fill() const;
  void Free() const;

 private:
  struct Disk;
  std::unique_ptr<Disk> disk_;
};

}  // namespace datatest
