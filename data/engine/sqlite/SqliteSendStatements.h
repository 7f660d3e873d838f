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

// The statements of one send, each prepared at its first use for its kind
// and columns and kept until the send ends. Rows of one kind mostly share
// one shape, so the statement the last row of that kind ran is tried first,
// then the few others of that kind, compared word by word rather than hashed;
// a statement is run again with its parameters bound anew, not cleared.
class SendStatements {
 public:
  SendStatements(SqliteDatabase& database, const TableShape& shape, RowsToSend& rows)
      : database_(database), shape_(shape), rows_(rows), none_(shape.columns.size()) {}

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
  std::unique_ptr<SqliteStatement> Prepared(SendStatement kind, const ColumnMask& columns, std::size_t rows);

  SqliteDatabase& database_;
  const TableShape& shape_;
  RowsToSend& rows_;
  const ColumnMask none_;
  std::array<std::vector<Kept>, kSendStatementKinds> kept_;  // by kind
  std::array<std::size_t, kSendStatementKinds> last_{};     // the one of each kind used last
};

}  // namespace data::engine::sqlite
