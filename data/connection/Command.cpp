/*
 * Runs a statement of the program's own, with its parameters kept in the order they were appended
 * and bound at each run. Execute steps the statement to its end and asks the engine how many rows
 * changed; Read prepares a query, takes the column descriptions from its shape and copies the rows
 * out. Parameters stay after a run, so running the command again binds the same values.
 */
#include "data/connection/Command.h"

#include "data/connection/Connection.h"
#include "data/connection/Query.h"
#include "data/connection/Statement.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Database.h"
#include "data/trace/Tracing.h"

namespace data {

namespace {

constexpr char kCall[] = "Command.Execute";

}  // namespace

Command::Command(Connection& connection, std::string commandText)
    : connection_(connection), text_(std::move(commandText)) {}

void Command::AppendParameter(Value value, std::optional<ColumnInfo> asColumn) {
  parameters_.push_back(Parameter{std::move(value), std::move(asColumn)});
}

long Command::Execute() {
  trace::CallScope scope(kCall, 0);
  Statement statement(connection_, text_, "running \"" + text_ + "\"");
  // Marks count from 1: parameters_[0] goes to ?1.
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    statement.Bind(static_cast<int>(i + 1), parameters_[i].value, parameters_[i].column ? &*parameters_[i].column : nullptr);
  // Rows the statement gives are passed over; it runs to its end before the count is read.
  while (statement.Step()) {
  }
  return static_cast<long>(connection_.Engine().RowsChanged());
}

CommandRows Command::Read() {
  trace::CallScope scope(kCall, 0);
  const std::string sql = lockRowsRead_ ? connection_.Engine().LockingRowsRead(text_) : text_;
  PreparedQuery query = PrepareQuery(connection_, sql);
  for (std::size_t i = 0; i < parameters_.size(); ++i)
    query.statement.Bind(static_cast<int>(i + 1), parameters_[i].value,
                         parameters_[i].column ? &*parameters_[i].column : nullptr);
  CommandRows out;
  out.columns = query.shape->columns;
  while (query.statement.Step()) {
    std::vector<Value>& row = out.rows.emplace_back();
    row.reserve(out.columns.size());
    for (std::size_t c = 0; c < out.columns.size(); ++c)
      row.push_back(ReadColumnValue(query.statement.Engine(), static_cast<int>(c), out.columns[c]));
  }
  return out;
}

}  // namespace data
