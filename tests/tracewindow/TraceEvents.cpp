/*
 * Builds trace events with known contents for the window's tests. Step and Numbered start from
 * Statement's event, set at 10:11:12.345 local time, and overwrite what differs; Numbered replaces
 * that time with `i` itself.
 */
#include "tests/tracewindow/TraceEvents.h"

namespace tracewindowtest {

using data::trace::Event;
using data::trace::EventKind;

std::int64_t MicrosOf(const QDateTime& time) { return time.toMSecsSinceEpoch() * 1000; }

Event Statement(std::string sql, std::vector<data::Value> values, std::int64_t rows, std::string call) {
  Event e;
  e.kind = EventKind::Statement;
  e.timeMicros = MicrosOf(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12, 345)));
  e.window = "frmChapter35";
  e.call = std::move(call);
  e.sql = std::move(sql);
  e.values = std::move(values);
  e.rows = rows;
  e.durationMicros = 1234;
  return e;
}

Event Step(EventKind kind, std::string text, std::string call) {
  Event e = Statement(std::move(text), {}, -1, std::move(call));
  e.kind = kind;
  // A Call sends nothing to the database, so it has no duration.
  e.durationMicros = kind == EventKind::Call ? 0 : 50;
  return e;
}

Event Numbered(int i) {
  Event e = Statement("SELECT ?", {data::Value::Integer(i)});
  e.timeMicros = i;
  return e;
}

}  // namespace tracewindowtest
