#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "data/engine/Statement.h"

namespace data {

class Connection;
class Value;
struct ColumnInfo;
namespace engine { class Failure; }

// A prepared statement of a connection's engine. Failures are provider
// failures of its connection; `what` names the work for the description
// ("reading tbl_Korisnici").
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql, std::string what);
  Statement(Connection& connection, std::unique_ptr<engine::Statement> prepared, std::string what) noexcept;
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  // For reading columns, and for callers that judge a failed step themselves.
  engine::Statement& Engine() const noexcept { return *stmt_; }

  // True when a row is ready, false when done; throws on failure.
  bool Step();
  void Reset() noexcept { stmt_->Reset(); }
  void Rewind() noexcept { stmt_->Rewind(); }

  // Binds a value as the column holds it; every bind is checked. With
  // `valueOutlivesBinding` text is not copied: the value must stay unchanged
  // until the statement is reset or finalized.
  void Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding = false);
  void BindInteger(int index, std::int64_t value);

  [[noreturn]] void Fail(const engine::Failure& failure) const;

 private:
  Connection* connection_;
  std::unique_ptr<engine::Statement> stmt_;
  std::string what_;
};

// "name" with inner quotes doubled, for SQL that the layer builds.
std::string QuoteIdentifier(std::string_view name);

}  // namespace data
