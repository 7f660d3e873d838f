#pragma once

#include <memory>
#include <string>

#include "data/values/Constants.h"
#include "data/errors/Error.h"
#include "data/engine/Open.h"

namespace data {

namespace engine { class Database; }

// Something that works through a connection and must let go of it when the
// connection closes (a recordset). Called from Connection::Close.
class ConnectionUser {
 public:
  virtual void ConnectionClosing() noexcept = 0;

 protected:
  ~ConnectionUser() = default;
};

// An open database file. Windows hold connections through shared_ptr, the
// way a program holds object references: a connection that nothing refers to
// any more is closed as it is released. A connection and its recordsets are
// used from one thread at a time (the program has one). Closing a connection closes the
// recordsets still attached to it, dropping their pending changes.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // connectionString: "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;..."
  // opens an existing plain file read-write, never creating one;
  // "Provider=PostgreSQL;Data Source=postgresql://HOST:PORT/DBNAME;User ID=NAME"
  // a database on a server. A password never stands in the string.
  void Open(const std::string& connectionString, const std::string& user = "",
            const std::string& password = "", long options = adConnectUnspecified);
  void Close();
  ObjectStateEnum State() const noexcept;

  data::Errors& Errors() noexcept { return errors_; }
  const data::Errors& Errors() const noexcept { return errors_; }

  // How long a statement waits for a file that another program is writing
  // before it fails; bounded so that nothing hangs. Takes effect at Open.
  void SetBusyTimeout(int milliseconds) noexcept;
  int BusyTimeout() const noexcept;

  // For the data layer's own use: the open database (error 3704 when
  // closed), the file opened, and the users that must be told when it closes.
  engine::Database& Engine() const;
  const std::string& DataSource() const noexcept;
  // How to open another handle on the same database (for a reader of its own).
  const engine::OpenRequest& EngineRequest() const noexcept;
  void AddUser(ConnectionUser* user);
  // Fails with a provider error when the path opened no longer names the
  // file that is open (it was deleted, or another file took its name), so
  // that nothing is read from or sent to a file the program cannot see.
  void RequireFileStillInPlace();
  void RemoveUser(ConnectionUser* user) noexcept;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  data::Errors errors_;
};

}  // namespace data
