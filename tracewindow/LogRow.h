#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

#include "data/trace/Event.h"

namespace tracewindow {

// The statement log's columns and how one event reads in them, the same on
// screen, on the clipboard and in a saved log.
enum LogColumn { kTime, kWindow, kCall, kSql, kRows, kDuration, kOutcome, kLogColumns };

using LogRowTexts = std::array<QString, kLogColumns>;

QStringList LogColumnTitles();
LogRowTexts LogRow(const data::trace::Event& event);
// The first row once older events have dropped off.
LogRowTexts DroppedRow(std::uint64_t dropped, std::size_t capacity);
// One line of text: the cells tab-separated, none holding a tab or a line break.
QString LogLine(const LogRowTexts& row);

// A call that sends nothing to the database, shown lighter.
inline bool SendsNothing(const data::trace::Event& event) { return event.kind == data::trace::EventKind::Call; }
// Shown lighter too: a call that sent nothing, or what the engine ran for itself.
inline bool ShownLight(const data::trace::Event& event) {
  return SendsNothing(event) || event.origin == data::trace::Origin::Engine;
}

}  // namespace tracewindow
