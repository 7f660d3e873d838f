/*
 * Holds the program's one LibraryOnDemand for libpq.so.5, built at the first call, and looks up in
 * it the names that LibPqOnDemand.cpp asks for.
 */
#include "data/engine/postgres/LibPqLoader.h"

#include "data/engine/LibraryOnDemand.h"

namespace data::engine::postgres {

void* LibPqFunction(const char* name) {
  static LibraryOnDemand library("libpq.so.5", 0,
                                 {"The PostgreSQL client library libpq.so.5", "no server can be used", "libpq5",
                                  "PostgreSQL"});
  return library.Function(name);
}

}  // namespace data::engine::postgres
