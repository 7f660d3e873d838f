#pragma once

#include <QDateTime>
#include <string>
#include <vector>

#include "data/trace/Event.h"

namespace tracewindowtest {

// Events as the data layer tells them, for feeding the window directly.
data::trace::Event Statement(std::string sql, std::vector<data::Value> values, std::int64_t rows = 1,
                             std::string call = "UpdateBatch");
data::trace::Event Step(data::trace::EventKind kind, std::string text, std::string call);
// Event `i` of a numbered run: its time is `i` microseconds past a fixed moment.
data::trace::Event Numbered(int i);
std::int64_t MicrosOf(const QDateTime& time);

}  // namespace tracewindowtest
