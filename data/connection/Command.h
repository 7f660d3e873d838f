#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/values/ColumnInfo.h"
#include "data/values/Value.h"

namespace data {

class Connection;

// The rows a command read, with what each of its columns is.
struct CommandRows {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<Value>> rows;
};

// A statement of the program's own, run on an open connection as ADO's
// Command runs its text with its Parameters: each value is bound to its
// mark (?1, ?2, ... in the text) and never written into the SQL, so no
// value can change what the statement does. Failures are provider failures
// of the connection, recorded in its Errors.
class Command {
 public:
  Command(Connection& connection, std::string commandText);

  // The value of the next mark. `asColumn` tells how the column it is
  // compared with or written to stores it (a date with or without its time).
  void AppendParameter(Value value, std::optional<ColumnInfo> asColumn = std::nullopt);
  // Inside a transaction, the rows Read gives stay the transaction's until
  // it ends: the engine locks them, or its write transaction already holds
  // the whole database.
  void SetLockRowsRead(bool lock) noexcept { lockRowsRead_ = lock; }

  // Runs a statement that changes rows; the number of rows it changed.
  long Execute();
  // Runs a query; every row it gives.
  CommandRows Read();

 private:
  struct Parameter {
    Value value;
    std::optional<ColumnInfo> column;
  };

  Connection& connection_;
  std::string text_;
  std::vector<Parameter> parameters_;
  bool lockRowsRead_ = false;
};

// A name as SQL the program writes quotes it in every engine: in double
// quotes, an inner one doubled.
std::string QuoteIdentifier(std::string_view name);

}  // namespace data
