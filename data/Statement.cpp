/*
 * Wraps an engine statement so that an engine::Failure thrown while preparing, binding or stepping
 * leaves as a provider failure of the connection, described by what_. The connection is only
 * pointed to and must outlive the statement.
 */
#include "data/Statement.h"

#include "data/Connection.h"
#include "data/ProviderError.h"
#include "data/RuntimeError.h"
#include "data/ValueCodec.h"
#include "data/engine/Database.h"

namespace data {

Statement::Statement(Connection& connection, std::string_view sql, std::string what)
    : connection_(&connection), what_(std::move(what)) {
  try {
    stmt_ = connection.Engine().Prepare(sql);
  } catch (const engine::Failure& failure) {
    // Fail does not return, so no object is ever made without a statement by this constructor.
    Fail(failure);
  }
}

Statement::Statement(Connection& connection, std::unique_ptr<engine::Statement> prepared, std::string what) noexcept
    : connection_(&connection), stmt_(std::move(prepared)), what_(std::move(what)) {}

bool Statement::Step() {
  try {
    return stmt_->Step();
  } catch (const engine::Failure& failure) {
    Fail(failure);
  }
}

void Statement::Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding) {
  try {
    BindColumnValue(*stmt_, index, value, column, valueOutlivesBinding);
  } catch (const engine::Failure& failure) {
    // Bind words its own failure instead of calling Fail, to name the column; without one, the
    // name is left out.
    const std::string name = column ? " for the column \"" + column->name + "\"" : "";
    ThrowProviderFailure(*connection_, failure, ErrorNumber::ProviderFailure,
                         what_ + " failed: the value" + name + " could not be passed to the database (" +
                             failure.message + ").");
  }
}

void Statement::BindInteger(int index, std::int64_t value) {
  try {
    stmt_->BindInteger(index, value);
  } catch (const engine::Failure& failure) {
    Fail(failure);
  }
}

void Statement::Fail(const engine::Failure& failure) const { ThrowEngineFailure(*connection_, failure, what_); }

std::string QuoteIdentifier(std::string_view name) {
  // Doubling keeps a quote inside the name from ending it: a"b becomes "a""b".
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

}  // namespace data
