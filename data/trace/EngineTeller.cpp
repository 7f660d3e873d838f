#include "data/trace/EngineTeller.h"

namespace data::trace {

void EngineTeller::Ran(const engine::RanStatement& ran) noexcept {
  try {
    Event event;
    event.kind = ran.transaction ? EventKind::Transaction : EventKind::Statement;
    event.origin = ran.origin == engine::Origin::Engine ? Origin::Engine : Origin::Learner;
    event.sql = std::string(ran.sql);
    if (!ran.values.empty()) {
      std::vector<Value> values;
      values.reserve(ran.values.size());
      for (const std::string& v : ran.values) values.push_back(Value::Text(v));
      event.values = EventValues(std::move(values));
    }
    event.rows = ran.rows;
    event.durationMicros = ran.micros;
    if (!ran.refusal.empty()) {
      event.outcome = Outcome::Refused;
      event.reason = std::string(ran.refusal);
    }
    if (fixed_) Tell(std::move(event), context_);
    else Tell(std::move(event));
  } catch (...) {  // no room to tell it: the work it tells of is done all the same
  }
}

}  // namespace data::trace
