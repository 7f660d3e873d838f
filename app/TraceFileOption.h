#pragma once

#include <QStringList>
#include <optional>
#include <string>

namespace app {

// `--trace-file PATH` (or `--trace-file=PATH`): the file every event of the
// data layer is appended to, one JSON object a line. Nullopt without the
// option; an empty path when it names none.
std::optional<std::string> TraceFilePath(const QStringList& arguments);

// Starts the trace file the program's arguments name, if any, for the rest
// of the run. False, after the standard error box, when the file cannot be
// opened or the option names no file: the program then ends.
bool StartTraceFile(const QStringList& arguments);
// Ends the trace file started, if any: nothing more is written to it.
void StopTraceFile();

}  // namespace app
