#include "data/engine/postgres/LibPqLoader.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "data/engine/Failure.h"

namespace data::engine::postgres {

namespace {

// The library's name with the version of its interface that the engine is built against.
constexpr const char* kLibrary = "libpq.so.5";

[[noreturn]] void CannotLoad(const std::string& why) {
  throw Failure(ErrorKind::Other, 0,
                "The PostgreSQL client library " + std::string(kLibrary) +
                    " could not be loaded, so no server can be used: " + why + ". Install the package libpq5.",
                "PostgreSQL");
}

}  // namespace

void* LibPqFunction(const char* name) {
  static std::mutex guard;
  static void* library = nullptr;
  std::lock_guard lock(guard);
  if (!library) {
    library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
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

}  // namespace data::engine::postgres
