#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/engine/Database.h"
#include "data/engine/RunObserver.h"

namespace data::engine {

// The engines a connection string's provider can name.
enum class EngineKind { Sqlite, Postgres };

// How a connection asks for a database: which engine, which file or server,
// who logs in, and how long a statement may wait for another program before
// it fails.
struct OpenRequest {
  std::string dataSource;
  int busyTimeoutMs = 0;
  EngineKind engine = EngineKind::Sqlite;
  std::string user;      // a server's login name; empty for its default
  std::string password;  // given by the program itself; never read from a connection string
  // Told of every statement the database runs other than the layer's own
  // prepared ones, from opening on; null for none. Outlives the database.
  RunObserver* observer = nullptr;
};

// What a server's login asks of the person at the program: which server and
// database, and which user. Returns the password typed, or nothing when the
// person declined.
struct PasswordQuestion {
  std::string server;  // "host:port"
  std::string database;
  std::string user;
};
using PasswordPrompt = std::function<std::optional<std::string>(const PasswordQuestion&)>;

// The one way the engines may ask for a password; none is asked when unset.
void SetPasswordPrompt(PasswordPrompt prompt);
const PasswordPrompt& CurrentPasswordPrompt();

// Opens the database of the engine behind the request's provider.
// Failures are described in full, naming the data source, since there is no
// statement whose work they could be told as.
std::unique_ptr<Database> Open(const OpenRequest& request);

}  // namespace data::engine
