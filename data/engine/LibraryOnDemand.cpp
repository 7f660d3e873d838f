#include "data/engine/LibraryOnDemand.h"

#include <dlfcn.h>

#include "data/engine/Failure.h"

namespace data::engine {

void* LibraryOnDemand::Function(const char* name) {
  std::lock_guard lock(guard_);
  if (!library_) {
    library_ = dlopen(file_, RTLD_NOW | RTLD_LOCAL | flags_);
    if (!library_) {
      const char* why = dlerror();
      CannotLoad(why ? why : "unknown reason");
    }
  }
  dlerror();
  void* function = dlsym(library_, name);
  if (!function) {
    const char* why = dlerror();
    CannotLoad(std::string(name) + " is missing from it" + (why ? std::string(" (") + why + ")" : ""));
  }
  return function;
}

void LibraryOnDemand::CannotLoad(const std::string& why) const {
  throw Failure(ErrorKind::Other, 0,
                std::string(words_.library) + " could not be loaded, so " + words_.without + ": " + why +
                    ". Install the package " + words_.package + ".",
                words_.source);
}

}  // namespace data::engine
