#include "data/engine/sqlite/SqliteLoader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "data/engine/Failure.h"

namespace data::engine::sqlite {

namespace {

// The library's name with the version of its interface that the engine is built against.
constexpr const char* kLibrary = "libsqlite3.so.0";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kOwnFirst = 0;  // the sanitizers refuse RTLD_DEEPBIND
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kOwnFirst = 0;
#else
constexpr int kOwnFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int kOwnFirst = RTLD_DEEPBIND;
#endif

[[noreturn]] void CannotLoad(const std::string& why) {
  throw Failure(ErrorKind::Other, 0,
                "The SQLite library " + std::string(kLibrary) + " could not be loaded, so no database file can be " +
                    "opened: " + why + ". Install the package libsqlite3-0.",
                "SQLite");
}

// SQLite calls its own functions through the dynamic linker: looked up in
// the library itself first (RTLD_DEEPBIND), each is found at once instead
// of after every library the program has loaded, and loading it costs a
// third of what linking it into the program did. A program that links
// SQLite itself (the tests) has it loaded already, and is given that one.
void* Library() { return dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL | kOwnFirst); }

}  // namespace

void* SqliteFunction(const char* name) {
  static std::mutex guard;
  static void* library = nullptr;
  std::lock_guard lock(guard);
  if (!library) {
    library = Library();
    if (!library) {
      const char* why = dlerror();
      CannotLoad(why ? why : "unknown reason");
    }
  }
  dlerror();
  void* function = dlsym(library, name);
  if (!function) {
    const char* why = dlerror();
    CannotLoad(std::string(name) + " is missing from it" + (why ? std::string(" (") + why + ")" : ""));
  }
  return function;
}

}  // namespace data::engine::sqlite
