#pragma once

#include <memory>
#include <string>

#include "data/Constants.h"
#include "data/Error.h"

struct sqlite3;

namespace data {

// An open database file. Windows hold connections through shared_ptr, the
// way a program holds object references: a connection that nothing refers to
// any more is closed as it is released.
class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // connectionString: "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=<file>;..."
  // Opens an existing plain file read-write; never creates one.
  void Open(const std::string& connectionString, const std::string& user = "",
            const std::string& password = "", long options = adConnectUnspecified);
  void Close();
  ObjectStateEnum State() const noexcept;

  data::Errors& Errors() noexcept { return errors_; }
  const data::Errors& Errors() const noexcept { return errors_; }

  // For the data layer's own use: the open handle (error 3704 when closed).
  sqlite3* Handle() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  data::Errors errors_;
};

}  // namespace data
