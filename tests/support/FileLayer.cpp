/*
 * Registers a copy of SQLite's default file layer as the new default, with opening and deleting
 * replaced. Open gives each file a method table whose write, truncate and sync entries ask the
 * watcher first, while the other entries forward straight to the real file. The real layer, the
 * watcher and the copy are process-wide variables that the constructor sets, so two layers could
 * not exist side by side.
 */
#include "tests/support/FileLayer.h"

#include <stdexcept>

namespace testsupport {

namespace {

sqlite3_vfs* real = nullptr;
FileWatcher* watcher = nullptr;
sqlite3_vfs layer{};

// Our file, with SQLite's own right behind it in the same allocation.
struct File {
  // Must stay the first member: SQLite passes back a pointer to this part, and Of casts it to the
  // whole File.
  sqlite3_file base;
  sqlite3_file* real;
  bool watched;
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* RealOf(sqlite3_file* f) { return Of(f)->real; }
const sqlite3_io_methods& Real(sqlite3_file* f) { return *RealOf(f)->pMethods; }

int Asked(sqlite3_file* f, FileChange change) {
  if (!Of(f)->watched) return SQLITE_OK;
  // Hands the watcher the file underneath, so it can act on it directly without being asked again.
  change.real = RealOf(f);
  return watcher->BeforeChange(change);
}

int Write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
  // Any code but SQLITE_OK goes back to SQLite with the real file untouched.
  if (const int rc = Asked(f, {FileChange::Kind::Write, nullptr, offset, amount}); rc != SQLITE_OK) return rc;
  return Real(f).xWrite(RealOf(f), data, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = Asked(f, {FileChange::Kind::Truncate, nullptr, size, 0}); rc != SQLITE_OK) return rc;
  return Real(f).xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (const int rc = Asked(f, {FileChange::Kind::Sync}); rc != SQLITE_OK) return rc;
  return Real(f).xSync(RealOf(f), flags);
}
int Close(sqlite3_file* f) { return Real(f).xClose(RealOf(f)); }
int Read(sqlite3_file* f, void* out, int amount, sqlite3_int64 offset) {
  return Real(f).xRead(RealOf(f), out, amount, offset);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f).xFileSize(RealOf(f), size); }
int Lock(sqlite3_file* f, int level) { return Real(f).xLock(RealOf(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f).xUnlock(RealOf(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return Real(f).xCheckReservedLock(RealOf(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f).xFileControl(RealOf(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f).xSectorSize(RealOf(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f).xDeviceCharacteristics(RealOf(f)); }
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f).xShmMap(RealOf(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return Real(f).xShmLock(RealOf(f), offset, n, flags); }
void ShmBarrier(sqlite3_file* f) { Real(f).xShmBarrier(RealOf(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f).xShmUnmap(RealOf(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
  return Real(f).xFetch(RealOf(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) { return Real(f).xUnfetch(RealOf(f), offset, page); }

// Version 3 tells SQLite that the table is filled up to the fetch entries; the functions must
// stand in the order of the struct's members.
const sqlite3_io_methods kMethods = {3,        Close,  Read,   Write,      Truncate,   Sync,
                                     FileSize, Lock,   Unlock, CheckReservedLock,      FileControl,
                                     SectorSize,       DeviceCharacteristics,          ShmMap,
                                     ShmLock,  ShmBarrier,     ShmUnmap,   Fetch,      Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // SQLite closes a file after a failed open if this pointer is set, so it starts out null.
  file->base.pMethods = nullptr;
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->watched = watcher->Watches(name, flags);
  const int rc = real->xOpen(real, name, file->real, flags, outFlags);
  // Depends on the real file's methods and not on rc: an open can fail and still need a close,
  // which then reaches the real xClose.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir) {
  if (const int rc = watcher->BeforeChange({FileChange::Kind::Delete}); rc != SQLITE_OK) return rc;
  return real->xDelete(real, name, syncDir);
}

}  // namespace

WatchedFileLayer::WatchedFileLayer(const char* name, FileWatcher& watching) {
  if (watcher) throw std::logic_error("one watched file layer at a time");
  // Looked up before the registration below, after which a null name would find this layer
  // instead.
  real = sqlite3_vfs_find(nullptr);
  watcher = &watching;
  // Every other call of the layer is the real one's, on the real one's data.
  layer = *real;
  layer.pNext = nullptr;
  layer.zName = name;
  // SQLite allocates this many bytes per file. With a File of 24 bytes and a real size of 120 it
  // allocates 144, and the real file starts at byte 24, where Open points.
  layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
  layer.xOpen = Open;
  layer.xDelete = Delete;
  if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK) throw std::runtime_error("cannot put the file layer in place");
}

WatchedFileLayer::~WatchedFileLayer() {
  sqlite3_vfs_unregister(&layer);
  // Registering a layer that is already known only makes it the default again.
  sqlite3_vfs_register(real, 1);
  watcher = nullptr;
}

}  // namespace testsupport
