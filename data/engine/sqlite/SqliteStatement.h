/*
 * Wraps one prepared SQLite statement behind the Statement interface. It owns the statement and
 * finalizes it, while the connection is only borrowed and must outlive it. The usual course is to
 * bind, Step until false, then Rewind or Reset before binding again.
 */
#pragma once

#include <sqlite3.h>

#include "data/engine/Statement.h"

namespace data::engine::sqlite {

class SqliteStatement final : public Statement {
 public:
  // One cell for each result column is made here, so reading a row allocates no cells; a statement
  // that returns no columns gets none.
  SqliteStatement(sqlite3* db, sqlite3_stmt* prepared)
      : db_(db), stmt_(prepared) { row_.resize(static_cast<std::size_t>(sqlite3_column_count(prepared))); }
  ~SqliteStatement() override { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void BindNull(int index) override;
  void BindInteger(int index, std::int64_t value) override;
  void BindDouble(int index, double value) override;
  void BindText(int index, std::string_view utf8, TextLifetime lifetime) override;

  bool Step() override;
  void Reset() noexcept override;
  // Unlike Reset, this leaves the bindings in place, so each parameter must be bound anew or it
  // keeps its earlier value.
  void Rewind() noexcept override { sqlite3_reset(stmt_); }

  int ColumnCount() const noexcept override { return sqlite3_column_count(stmt_); }
  ColumnDescription Describe(int index) const noexcept override;
  bool ReadsOnly() const noexcept override { return sqlite3_stmt_readonly(stmt_) != 0; }
  std::string_view Text() const noexcept override {
    const char* sql = sqlite3_sql(stmt_);
    return sql ? std::string_view(sql) : std::string_view();
  }

 private:
  // Inline, as every value a send binds passes here; the failure is out of line.
  void CheckBind(int resultCode) const {
    if (resultCode != SQLITE_OK) [[unlikely]] BindFailed(resultCode);
  }
  [[noreturn, gnu::cold, gnu::noinline]] void BindFailed(int resultCode) const;
  void ReadRow() noexcept;

  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

}  // namespace data::engine::sqlite
