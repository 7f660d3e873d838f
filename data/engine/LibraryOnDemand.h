#pragma once

#include <mutex>
#include <string>

namespace data::engine {

// A library an engine loads the first time it calls it, not as the program
// starts (see postgres/LibPqLoader.h, sqlite/SqliteLoader.h).
class LibraryOnDemand {
 public:
  // What a person is told when it cannot be loaded: "<library> could not be
  // loaded, so <without>: <why>. Install the package <package>."
  struct Words {
    const char* library;  // "The SQLite library libsqlite3.so.0"
    const char* without;  // "no database file can be opened"
    const char* package;
    const char* source;  // the engine, as the failure's source
  };
  // `file`: the library's name with the version of its interface that the
  // engine is built against; `flags`: more for dlopen than RTLD_NOW | RTLD_LOCAL.
  LibraryOnDemand(const char* file, int flags, Words words) : file_(file), flags_(flags), words_(words) {}

  // The library's own function of that name; throws an engine Failure,
  // saying why, when the library cannot be loaded (and tries again on the
  // next call) or lacks the function.
  void* Function(const char* name);

 private:
  [[noreturn]] void CannotLoad(const std::string& why) const;

  const char* file_;
  int flags_;
  Words words_;
  std::mutex guard_;
  void* library_ = nullptr;
};

}  // namespace data::engine
