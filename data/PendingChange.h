#pragma once

#include <cstdint>
#include <vector>

#include "data/Error.h"
#include "data/Value.h"

namespace data {

// One row waiting in a client recordset to be sent, as the sender sees it.
struct PendingChange {
  enum class Kind { Insert, Update, Delete };
  std::int64_t row = 0;
  Kind kind = Kind::Update;
  const Value* read = nullptr;  // the values as read (Update, Delete)
  const Value* now = nullptr;   // the values to store (Insert, Update)
};

// What became of one row of a send.
struct SentRow {
  std::int64_t row = 0;
  PendingChange::Kind kind = PendingChange::Kind::Update;
  bool saved = false;
  bool conflict = false;         // gone or changed by another writer since it was read
  std::vector<Value> stored;     // Insert: the row as the database now holds it
  Error error;                   // when not saved
  std::string summary;           // when not saved: the row and the reason, short
};

}  // namespace data
