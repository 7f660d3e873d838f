#include "data/engine/sqlite/SqliteLoader.h"

#include <dlfcn.h>

#include "data/engine/LibraryOnDemand.h"

namespace data::engine::sqlite {

namespace {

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

}  // namespace

// SQLite calls its own functions through the dynamic linker: looked up in
// the library itself first (RTLD_DEEPBIND), each is found at once instead
// of after every library the program has loaded, and loading it costs a
// third of what linking it into the program did. A program that links
// SQLite itself (the tests) has it loaded already, and is given that one.
void* SqliteFunction(const char* name) {
  static LibraryOnDemand library("libsqlite3.so.0", kOwnFirst,
                                 {"The SQLite library libsqlite3.so.0", "no database file can be opened",
                                  "libsqlite3-0", "SQLite"});
  return library.Function(name);
}

}  // namespace data::engine::sqlite
