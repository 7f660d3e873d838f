#pragma once

#include <sqlite3.h>

namespace testsupport {

// A call by which SQLite changes a file, as a file layer sees it.
struct FileChange {
  enum class Kind { Write, Truncate, Sync, Delete };
  Kind kind;
  sqlite3_file* real = nullptr;  // SQLite's own file; null for Delete
  sqlite3_int64 offset = 0;      // Write: where; Truncate: the new size
  int amount = 0;                // Write: how many bytes
};

// What a test puts between SQLite and its own file layer: it chooses which
// files it watches, and is asked before each change of a watched file.
class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  // `flags` are the SQLITE_OPEN_* flags of the file's opening.
  virtual bool Watches(const char* name, int flags) = 0;
  // SQLITE_OK lets the change through; any other code is what SQLite gets.
  // Delete is asked for every file, watched or not (it has no open file).
  virtual int BeforeChange(const FileChange& change) = 0;
};

// SQLite's own file layer with `watcher` in front, as the default layer
// under the name `name` while the object lives: every call goes straight
// through except what the watcher stops. One at a time in a process, made
// before the connections that must see it are opened.
class WatchedFileLayer {
 public:
  WatchedFileLayer(const char* name, FileWatcher& watcher);
  ~WatchedFileLayer();
  WatchedFileLayer(const WatchedFileLayer&) = delete;
  WatchedFileLayer& operator=(const WatchedFileLayer&) = delete;
};

}  // namespace testsupport
