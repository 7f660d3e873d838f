#pragma once

#include <filesystem>

namespace testsupport {

// A fresh, empty folder of its own for one test, removed when the test ends,
// so tests can run in parallel without sharing a file.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const noexcept { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& leaf) const { return path_ / leaf; }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
