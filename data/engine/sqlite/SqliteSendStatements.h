#pragma once

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "data/engine/RowSend.h"
#include "data/engine/SendStatementKey.h"
#include "data/engine/sqlite/SqliteStatement.h"

namespace data::engine::sqlite {

class SqliteDatabase;

// The statements of the sends of one table shape, each prepared at its
// first use for its kind and columns and kept from one send to the next,
// as a learner's sends are mostly of the same recordset's rows, and the
// preparing cost a short send more than its rows did. Rows of one kind mostly share
// one shape, so the statement the last row of that kind ran is tried first,
// then the few others of that kind, compared word by word rather than hashed;
// a statement is run again with its parameters bound anew, not cleared.
class SendStatements {
 public:
  SendStatements(SqliteDatabase& database, const TableShape& shape)
      : database_(database), shape_(shape), none_(shape.columns.size()) {}
  SendStatements(const SendStatements&) = delete;
  SendStatements& operator=(const SendStatements&) = delete;

  // The send under way, told of a text that cannot be prepared.
  void Serve(RowsToSend& rows) noexcept { rows_ = &rows; }
  // The send is over: every statement is reset, so none keeps a binding to
  // the values of rows that are gone.
  void Ended() noexcept;

  // A statement ready to bind and step, with the row's values its
  // parameters take (for a grouped statement, each row's).
  struct Ready {
    SqliteStatement& statement;
    std::span<const Parameter> parameters;
  };
  // `rows` for a grouped statement. A text that cannot be prepared stops the send.
  Ready For(SendStatement kind, const ColumnMask& columns, std::size_t rows = 1);
  Ready For(SendStatement kind) { return For(kind, none_); }

 private:
  struct Kept {
    ColumnMask columns;
    std::unique_ptr<SqliteStatement> statement;
    std::vector<Parameter> parameters;
  };
  [[gnu::noinline]] std::size_t Find(SendStatement kind, const ColumnMask& columns, std::size_t rows);
  std::unique_ptr<SqliteStatement> Prepared(SendStatement kind, const ColumnMask& columns, std::size_t rows);

  SqliteDatabase& database_;
  const TableShape& shape_;
  RowsToSend* rows_ = nullptr;
  const ColumnMask none_;
  std::array<std::vector<Kept>, kSendStatementKinds> kept_;  // by kind
  std::array<std::size_t, kSendStatementKinds> last_{};      // the one of each kind used last
};

}  // namespace data::engine::sqlite
