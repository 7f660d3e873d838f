// The PostgreSQL client library is loaded when the engine first calls it,
// not as the program starts; a function the library lacks is a Failure that
// names it, not a crash. This program links no libpq of its own.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include "data/engine/Failure.h"
#include "data/engine/postgres/LibPqLoader.h"

namespace {

bool LibPqLoaded() {
  void* library = dlopen("libpq.so.5", RTLD_NOW | RTLD_NOLOAD);
  if (library) dlclose(library);
  return library != nullptr;
}

TEST(LibPqOnDemand, TheLibraryLoadsAtTheFirstCallAndAMissingFunctionIsAFailureNamingIt) {
  EXPECT_FALSE(LibPqLoaded()) << "libpq was loaded before anything called it";
  EXPECT_GE(PQlibVersion(), 100000);  // through the engine's own definition, which loads it
  EXPECT_TRUE(LibPqLoaded());
  try {
    data::engine::postgres::LibPqFunction("PQnoSuchFunction");
    ADD_FAILURE() << "a missing function was found";
  } catch (const data::engine::Failure& failure) {
    EXPECT_NE(failure.message.find("PQnoSuchFunction"), std::string::npos) << failure.message;
    EXPECT_NE(failure.message.find("libpq.so.5"), std::string::npos) << failure.message;
  }
}

}  // namespace
