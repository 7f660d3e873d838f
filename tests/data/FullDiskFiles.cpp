#include "tests/data/FullDiskFiles.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>

namespace datatest {

namespace {

// One instance at a time: the folder and the state are what its files read.
std::mutex folderMutex;
std::string watchedFolder;
std::atomic<bool> full{false};

sqlite3_vfs* Real() { return static_cast<sqlite3_vfs*>(sqlite3_vfs_find("unix")); }

// Our file, with SQLite's own right behind it in the same allocation.
struct File {
  sqlite3_file base;
  sqlite3_file* real;
  bool watched;
};

sqlite3_file* RealOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

int Close(sqlite3_file* f) { return RealOf(f)->pMethods->xClose(RealOf(f)); }
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return RealOf(f)->pMethods->xRead(RealOf(f), out, amount, offset);
}
int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  sqlite3_file* real = RealOf(f);
  if (reinterpret_cast<File*>(f)->watched && full.load()) {
    sqlite3_int64 size = 0;
    if (const int rc = real->pMethods->xFileSize(real, &size); rc != SQLITE_OK) return rc;
    if (offset + amount > size) return SQLITE_FULL;
  }
  return real->pMethods->xWrite(real, data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) { return RealOf(f)->pMethods->xTruncate(RealOf(f), size); }
int Sync(sqlite3_file* f, int flags) { return RealOf(f)->pMethods->xSync(RealOf(f), flags); }
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealOf(f)->pMethods->xFileSize(RealOf(f), size); }
int Lock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xLock(RealOf(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealOf(f)->pMethods->xUnlock(RealOf(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg); }
int SectorSize(sqlite3_file* f) { return RealOf(f)->pMethods->xSectorSize(RealOf(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return RealOf(f)->pMethods->xShmMap(RealOf(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealOf(f)->pMethods->xShmBarrier(RealOf(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return RealOf(f)->pMethods->xFetch(RealOf(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return RealOf(f)->pMethods->xUnfetch(RealOf(f), offset, page);
}

const sqlite3_io_methods kMethods = {3,        Close,    Read,        Write,    Truncate, Sync,
                                     FileSize, Lock,     Unlock,      CheckReservedLock,  FileControl,
                                     SectorSize,         DeviceCharacteristics, ShmMap,   ShmLock,
                                     ShmBarrier,         ShmUnmap,    Fetch,    Unfetch};

bool InWatchedFolder(const char* name) {
  if (!name) return false;
  std::lock_guard lock(folderMutex);
  return !watchedFolder.empty() && std::strncmp(name, watchedFolder.c_str(), watchedFolder.size()) == 0;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  auto* file = reinterpret_cast<File*>(f);
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->watched = InWatchedFolder(name);
  const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) { return Real()->xDelete(Real(), name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return Real()->xAccess(Real(), name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return Real()->xFullPathname(Real(), name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return Real()->xDlOpen(Real(), name); }
void DlError(sqlite3_vfs*, int size, char* out) { Real()->xDlError(Real(), size, out); }
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) { return Real()->xDlSym(Real(), library, symbol); }
void DlClose(sqlite3_vfs*, void* library) { Real()->xDlClose(Real(), library); }
int Randomness(sqlite3_vfs*, int size, char* out) { return Real()->xRandomness(Real(), size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return Real()->xSleep(Real(), microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return Real()->xCurrentTime(Real(), out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return Real()->xGetLastError(Real(), size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return Real()->xCurrentTimeInt64(Real(), out); }

sqlite3_vfs* Vfs() {
  static sqlite3_vfs vfs = [] {
    sqlite3_vfs v{};
    v.iVersion = 2;
    v.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
    v.mxPathname = Real()->mxPathname;
    v.zName = "tralmona-full-disk";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    return v;
  }();
  return &vfs;
}

}  // namespace

FullDiskFiles::FullDiskFiles(const std::filesystem::path& folder) {
  {
    std::lock_guard lock(folderMutex);
    if (!watchedFolder.empty()) throw std::logic_error("one full disk at a time");
    watchedFolder = (std::filesystem::canonical(folder) / "").string();
  }
  full = false;
  if (sqlite3_vfs_register(Vfs(), 1) != SQLITE_OK) throw std::runtime_error("cannot put the full disk in place");
}

FullDiskFiles::~FullDiskFiles() {
  sqlite3_vfs_unregister(Vfs());
  sqlite3_vfs_register(Real(), 1);
  full = false;
  std::lock_guard lock(folderMutex);
  watchedFolder.clear();
}

void FullDiskFiles::Fill() const { full = true; }
void FullDiskFiles::Free() const { full = false; }

}  // namespace datatest
