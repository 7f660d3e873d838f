#pragma once

#include <memory>
#include <string>

#include "data/engine/Database.h"

namespace data::engine {

// How a connection asks for a database: which file or server, and how long a
// statement may wait for another program before it fails.
struct OpenRequest {
  std::string dataSource;
  int busyTimeoutMs = 0;
};

// Opens the database of the engine behind the program's one provider.
// Failures are described in full, naming the data source, since there is no
// statement whose work they could be told as.
std::unique_ptr<Database> Open(const OpenRequest& request);

}  // namespace data::engine
