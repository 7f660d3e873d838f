#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "data/engine/Statement.h"

namespace data::engine {

// Whom a statement ran for: the learner's work (a transaction of a send, the
// count of a recordset's rows), or the engine itself (the catalogue it asks,
// a setting it makes around a count, a reader's own transaction).
enum class Origin : std::uint8_t { Learner, Engine };

// One statement that an engine ran on one of its handles, other than a run
// of a statement the layer prepared (the layer tells those itself).
struct RanStatement {
  std::string_view sql;  // exactly as the engine sent it
  Origin origin = Origin::Engine;
  bool transaction = false;  // begins, marks or ends a transaction
  std::span<const std::string> values;  // bound to its parameters, as text
  // Or bound to its parameters with their types (a row of a batch).
  std::span<const Cell> typedValues;
  // A send's statement that finds its row as read: the rows it was to
  // change; fewer changed is a conflict with another writer.
  std::int64_t rowsCarried = 0;
  std::int64_t rows = -1;               // returned or changed; -1 when not told
  std::int64_t micros = 0;
  std::string_view refusal;  // the engine's words when it failed
};

// Told of each such statement, on the thread that ran it.
class RunObserver {
 public:
  virtual ~RunObserver() = default;
  // Whether anyone listens now: when not, the engine takes no time for telling.
  virtual bool Listening() const noexcept = 0;
  virtual void Ran(const RanStatement& ran) noexcept = 0;
};

}  // namespace data::engine
