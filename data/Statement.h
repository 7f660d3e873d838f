#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace data {

class Connection;
class Value;
struct ColumnInfo;

// A prepared statement that finalizes itself. Failures are provider
// failures of its connection; `what` names the work for the description
// ("reading tbl_Korisnici").
class Statement {
 public:
  Statement(Connection& connection, std::string_view sql, std::string what);
  Statement(Connection& connection, sqlite3_stmt* prepared, std::string what) noexcept;
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  sqlite3_stmt* get() const noexcept { return stmt_.get(); }

  // True when a row is ready, false when done; throws on failure.
  bool Step();
  // The raw result of one step, for callers that judge failures themselves.
  int StepCode() noexcept { return sqlite3_step(stmt_.get()); }
  void Reset() noexcept;

  // Binds a value as the column holds it; every bind is checked. With
  // `valueOutlivesBinding` text is not copied: the value must stay unchanged
  // until the statement is reset or finalized.
  void Bind(int index, const Value& value, const ColumnInfo* column, bool valueOutlivesBinding = false);

  [[noreturn]] void Fail(int code) const;

 private:
  struct Finalize {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
  };
  Connection* connection_;
  std::unique_ptr<sqlite3_stmt, Finalize> stmt_;
  std::string what_;
};

// "name" with inner quotes doubled, for SQL that the layer builds.
std::string QuoteIdentifier(std::string_view name);

}  // namespace data
