#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/changes/ColumnMask.h"
#include "data/errors/Error.h"
#include "data/values/Value.h"

namespace data {

// A row's values as the sender reads them: through this view, so that the
// sender does not depend on how the recordset stores its rows. The values
// stay unchanged while a send runs.
class RowValues {
 public:
  RowValues() = default;
  explicit RowValues(const Value* values) noexcept : values_(values) {}
  const Value& operator[](std::size_t column) const noexcept { return values_[column]; }
  const Value* data() const noexcept { return values_; }

 private:
  const Value* values_ = nullptr;
};

// One row waiting in a client recordset to be sent, as the sender sees it.
struct PendingChange {
  enum class Kind { Insert, Update, Delete };
  std::int64_t row = 0;
  Kind kind = Kind::Update;
  RowValues read;  // the values as read (Update, Delete)
  RowValues now;   // the values to store (Insert, Update)
  // Update: the columns whose value now differs from the one read, as the
  // change set kept them while the row was edited; null when not known.
  const ColumnMask* changed = nullptr;
};

// The pending rows of one send, given one at a time in the order they are
// sent, so that a send of many rows needs no list of them.
class PendingRows {
 public:
  // Fills in the next row; false when every row has been given.
  virtual bool Next(PendingChange& change) = 0;

 protected:
  ~PendingRows() = default;
};

// The rows of a list already made, in its order.
class ListedRows final : public PendingRows {
 public:
  explicit ListedRows(const std::vector<PendingChange>& changes) : changes_(changes) {}
  bool Next(PendingChange& change) override {
    if (next_ == changes_.size()) return false;
    change = changes_[next_++];
    return true;
  }

 private:
  const std::vector<PendingChange>& changes_;
  std::size_t next_ = 0;
};

// How one row of a send ended.
enum class RowOutcome {
  Saved,
  Conflict,  // gone or changed by another writer since it was read
  Refused,   // the database refused it (a rule of the table, a value it cannot hold)
  NotSaved,  // the commit's answer was lost and the row does not hold what was sent: pending as before
};

// A row that was not saved: its outcome, its entry for the Errors
// collection (code and message) and the row and reason in a few words.
struct UnsavedRow {
  std::int64_t row = 0;
  RowOutcome outcome = RowOutcome::Refused;
  Error error;
  std::string summary;
  // A conflict: the row as the other writer left it, read in the send's own
  // transaction; none when no row has its key any more.
  std::optional<std::vector<Value>> inDatabase;
};

// A new row that was saved, as the database now holds it.
struct InsertedRow {
  std::int64_t row = 0;
  std::vector<Value> stored;
};

// What a committed send leaves to be taken in. A row in neither list was
// saved as sent; both lists are in the order the rows were sent.
struct SendReport {
  std::vector<UnsavedRow> unsaved;
  std::vector<InsertedRow> inserted;
  std::size_t sent = 0;  // rows sent, saved or not
  // When the commit's answer was lost and the rows were read again to learn
  // which were saved: the engine's words for the loss.
  std::string lostCommit;
};

}  // namespace data
