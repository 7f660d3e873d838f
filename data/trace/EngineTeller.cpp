/*
 * Turns the engine's report of a finished statement into an Event and passes it to Tell. The
 * report's values are copied into the event, and its outcome is settled from the refusal text and
 * the row counts.
 */
#include "data/trace/EngineTeller.h"

#include "data/trace/RecentTexts.h"
#include "data/trace/StatementRun.h"

namespace data::trace {

namespace {

Value ValueOf(const engine::Cell& cell) {
  switch (cell.type) {
    case engine::Cell::Type::Integer: return Value::Integer(cell.integer);
    case engine::Cell::Type::Double: return Value::Double(cell.real);
    case engine::Cell::Type::Text:
    // Text and blobs both become text values, copied out of the cell's bytes.
    case engine::Cell::Type::Blob: return Value::Text(std::string(cell.Bytes()));
    case engine::Cell::Type::Null: break;
  }
  return Value::Null();
}

}  // namespace

void EngineTeller::Ran(const engine::RanStatement& ran) noexcept {
  try {
    Event event;
    event.kind = ran.transaction ? EventKind::Transaction : EventKind::Statement;
    event.origin = ran.origin == engine::Origin::Engine ? Origin::Engine : Origin::Learner;
    event.sql = RecentText(ran.sql);
    // Textual values win; the typed ones are read only when there are none.
    if (!ran.values.empty()) {
      std::vector<Value> values;
      values.reserve(ran.values.size());
      for (const std::string& v : ran.values) values.push_back(Value::Text(v));
      event.values = EventValues(std::move(values));
    } else if (!ran.typedValues.empty()) {
      std::vector<Value> values;
      values.reserve(ran.typedValues.size());
      for (const engine::Cell& cell : ran.typedValues) values.push_back(ValueOf(cell));
      event.values = EventValues(std::move(values));
    }
    event.rows = ran.rows;
    event.durationMicros = ran.micros;
    // A refusal is settled first, so a failed statement is never told as a conflict. Without rows
    // carried there is no conflict check.
    if (!ran.refusal.empty()) {
      event.outcome = Outcome::Refused;
      event.reason = std::string(ran.refusal);
    } else if (ran.rowsCarried > 0 && IsConflict(fixed_ ? context_ : CurrentCall(), ran.rows, ran.rowsCarried, false)) {
      event.outcome = Outcome::Conflict;
      event.reason = ran.rowsCarried == 1 ? OneRowConflict() : GroupConflict(ran.rows, ran.rowsCarried);
    }
    // After BelongTo, the stored context is used for both the conflict check and the telling.
    if (fixed_) Tell(std::move(event), context_);
    else Tell(std::move(event));
  } catch (...) {  // no room to tell it: the work it tells of is done all the same
  }
}

}  // namespace data::trace
