#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/engine/Statement.h"
#include "data/engine/postgres/PostgresSession.h"

namespace data::engine::postgres {

// How a result's column of a server type is read into a cell.
enum class CellForm : std::uint8_t { Text, Integer, Double, Boolean, Blob };
CellForm FormOf(Oid type) noexcept;
// One value of a result into a cell; text stays the result's own.
void FillCell(Cell& cell, const PGresult* result, int row, int column, CellForm form) noexcept;
// A double as the server reads it back exactly.
std::string DoubleText(double v);

// A statement prepared on the server, its parameters sent as text. The whole
// result is taken at the first step and its rows handed out one per step.
// After the connection was opened again, the statement prepares itself anew.
class PostgresStatement final : public Statement {
 public:
  // `sql` already numbers its parameters as the server does ($1, ...).
  PostgresStatement(std::shared_ptr<Session> session, std::string sql, bool readsOnly);
  ~PostgresStatement() override;
  PostgresStatement(const PostgresStatement&) = delete;
  PostgresStatement& operator=(const PostgresStatement&) = delete;

  // Prepares on the server and learns the columns; throws on failure.
  void PrepareOnServer();

  void BindNull(int index) override;
  void BindInteger(int index, std::int64_t value) override;
  void BindDouble(int index, double value) override;
  void BindText(int index, std::string_view utf8, TextLifetime lifetime) override;

  bool Step() override;
  void Reset() noexcept override;
  void Rewind() noexcept override;

  int ColumnCount() const noexcept override { return static_cast<int>(columns_.size()); }
  ColumnDescription Describe(int index) const noexcept override;
  bool ReadsOnly() const noexcept override { return readsOnly_; }
  std::string_view Text() const noexcept override { return sql_; }

  // The tables and views the result's columns come from.
  std::vector<Oid> OriginTables() const;

 private:
  struct Column {
    std::string name, declaredType, database, table, origin;
    CellForm form = CellForm::Text;
  };
  void Learn(const PGresult* description);
  void Run();
  void Fill(int row) noexcept;
  std::string& Slot(int index);

  std::shared_ptr<Session> session_;
  std::string sql_;
  bool readsOnly_;
  std::string name_;
  int generation_ = -1;  // of the session when prepared; -1 before
  int parameters_ = 0;
  std::vector<std::string> values_;
  std::vector<char> isNull_;
  std::vector<Column> columns_;
  std::vector<Oid> origins_;
  Result result_;
  int rows_ = 0, next_ = 0;
  bool ran_ = false;
};

}  // namespace data::engine::postgres
