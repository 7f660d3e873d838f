#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "data/engine/Failure.h"
#include "data/engine/Statement.h"

namespace data::engine {

// How one row of a batch ran: the rows its statement changed, or the
// engine's refusal of it.
struct RowRan {
  std::int64_t rowsChanged = 0;
  std::optional<Failure> refusal;
};

// The rows of a send, each one statement, given to the engine all at once
// so that it sends them together (the PostgreSQL engine: in one pipeline,
// one round trip for the lot however many rows there are). A refused row
// spoils no other; every row runs, in the order added, inside the
// transaction under way. Made by Database::NewRowBatch.
class RowBatch {
 public:
  virtual ~RowBatch() = default;

  // The next row, which runs `sql` (one of the engine's own texts, see
  // StatementFor); its parameters are bound through what is returned. A
  // send's statement that finds its row as read carries `rowsCarried` rows
  // (for the trace: fewer changed is a conflict); 0 for any other.
  virtual Statement& Add(const std::string& sql, std::int64_t rowsCarried) = 0;
  virtual std::size_t Size() const noexcept = 0;

  // Sends every row added and waits for their answers. A failure that is not
  // one row's (the link was lost) throws; a row's refusal ends the rows after
  // it unsent when it is not a refusal of that row alone (IsOneRowsRefusal).
  virtual void Send() = 0;
  // After Send: how the row ran; a row left unsent by such a refusal tells
  // that refusal.
  virtual const RowRan& Ran(std::size_t row) const = 0;
  // After Send, the statement Add gave steps through the rows the row's
  // statement returned (an INSERT's new key, a read-back's row).
};

}  // namespace data::engine
