#include "tests/data/FullDiskFiles.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

#include "tests/support/FileLayer.h"

namespace datatest {

namespace {

// Lets through a write inside what a watched file already holds, and fails
// one that needs more room while the disk is full.
class FullDisk : public testsupport::FileWatcher {
 public:
  explicit FullDisk(const std::filesystem::path& folder)
      : folder_((std::filesystem::canonical(folder) / "").string()) {}

  bool Watches(const char* name, int) override {
    return name && std::strncmp(name, folder_.c_str(), folder_.size()) == 0;
  }
  int BeforeChange(const testsupport::FileChange& change) override {
    if (change.kind != testsupport::FileChange::Kind::Write || !full) return SQLITE_OK;
    sqlite3_int64 size = 0;
    if (const int rc = change.real->pMethods->xFileSize(change.real, &size); rc != SQLITE_OK) return rc;
    return change.offset + change.amount > size ? SQLITE_FULL : SQLITE_OK;
  }

  std::atomic<bool> full{false};  // set by the test, read on the reader's thread too

 private:
  const std::string folder_;
};

}  // namespace

struct FullDiskFiles::Disk {
  FullDisk disk;
  testsupport::WatchedFileLayer layer{"tralmona-full-disk", disk};
  explicit Disk(const std::filesystem::path& folder) : disk(folder) {}
};

FullDiskFiles::FullDiskFiles(const std::filesystem::path& folder) : disk_(std::make_unique<Disk>(folder)) {}

FullDiskFiles::~FullDiskFiles() = default;

void FullDiskFiles::Fill() const { disk_->disk.full = true; }
void FullDiskFiles::Free() const { disk_->disk.full = false; }

}  // namespace datatest
