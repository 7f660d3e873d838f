#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "data/engine/ColumnMask.h"
#include "data/engine/Failure.h"
#include "data/engine/Statement.h"

// The rows of one send as the engine sees them (Database::SendRows). The
// values stay the layer's, which the engine cannot read: it has the layer
// bind them into its statements, so that text is bound where it lies.

namespace data::engine {

enum class RowChange : std::uint8_t { Insert, Update, Delete };

// Which of a row's values a parameter takes: as read, or as the row holds them now.
enum class RowSide : std::uint8_t { Read, Now };

struct SendRow {
  RowChange change = RowChange::Update;
  // Update: the columns changed (none: the row sends nothing). Insert: the
  // columns given a value.
  ColumnMask columns;
  // Update, Delete: a column of the key as read holds Null, so the row's
  // statement could match more than one row.
  bool keyHoldsNull = false;
  // Insert: every column of the key is given, so the new row is read back by it.
  bool keyGiven = true;
  // The key as read, when it is one column holding a whole number.
  bool integerKey = false;
  std::int64_t key = 0;
  // The layer's own: its number for the row and where its values lie, handed
  // back with each Bind and outcome.
  std::int64_t row = 0;
  const void* read = nullptr;
  const void* now = nullptr;
};

// One parameter of a send's statement: which of the row's values it takes.
struct Parameter {
  RowSide side = RowSide::Read;
  std::uint32_t column = 0;
};

// How one run of a statement that carries rows of the send went, for the trace.
struct RowRunTold {
  std::int64_t rows = 0;         // changed, or for a read, returned
  std::int64_t rowsCarried = 0;  // the rows it was to change as read; fewer changed are conflicts
  bool readsOnly = false;
  const Failure* refusal = nullptr;
};

// The layer's side of a send: its rows, the binding of their values, what
// became of each row, and the trace of the statements that carried them.
class RowsToSend {
 public:
  // The next row, in the order the rows are sent; false when every row has been given.
  virtual bool Next(SendRow& row) = 0;
  // Binds the row's values that `parameters` name to the statement's
  // parameters `first`, `first` + 1, ... (noted for the trace too when
  // `telling`). The values stay unchanged until the statement is reset.
  virtual void Bind(Statement& statement, int first, const SendRow& row, std::span<const Parameter> parameters, bool telling) = 0;

  // Each row's outcome, in the order sent. A new row saved comes with
  // `stored` stepped onto it as the database holds it (null when it could not
  // be read back); a row in conflict with the row another writer left, or
  // null when no row has its key any more.
  virtual void Saved(const SendRow& row, const Statement* stored) = 0;
  virtual void Conflict(const SendRow& row, const Statement* inDatabase) = 0;
  virtual void Refused(const SendRow& row, const Failure& refusal) = 0;

  // Whether anyone listens to the trace: when not, the engine tells nothing
  // of the statements below and takes no time for it.
  virtual bool Telling() const noexcept = 0;
  // For the trace: the engine's own identity of a row, bound to parameter `at`.
  virtual void NoteBoundIdentity(const Statement& statement, int at, std::int64_t identity) noexcept = 0;
  // A run of `statement` begins: the layer reads the clock for it, as for its own.
  virtual void Starting(const Statement& statement) noexcept = 0;
  // A run of `statement` ended (null: its text `sql` could not be prepared).
  // A statement's `sql` may be left empty: the layer asks the statement
  // (Text()) the one time it needs to.
  virtual void Ran(const Statement* statement, std::string_view sql, const RowRunTold& told) noexcept = 0;

 protected:
  ~RowsToSend() = default;
};

// A send that cannot go on, which the layer then rolls back whole. Thrown
// by Database::SendRows; `why` says where, so the layer can word it.
struct SendStopped {
  enum class Why : std::uint8_t {
    Refused,           // a statement of the send failed, not as one row's refusal
    Step,              // a step around the rows (preparing, a savepoint, reading a row back) failed
    TransactionEnded,  // the engine ended the transaction, no row's refusal among the cause
    RowEndedAll,       // the row just refused (told through Refused) ended the whole transaction
  };
  Why why;
  Failure failure;
};

}  // namespace data::engine
