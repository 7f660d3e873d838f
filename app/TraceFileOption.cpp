#include "app/TraceFileOption.h"

#include <memory>
#include <stdexcept>

#include "common/ErrorReporting.h"
#include "data/errors/RuntimeError.h"
#include "data/trace/JsonLinesFile.h"
#include "platform/RuntimeErrorNumbers.h"

namespace app {

namespace {

const QString kOption = QStringLiteral("--trace-file");

// Lives to the end of the run, the data layer may tell it something up to
// the last moment; leaves the sink before the file closes.
struct TraceFile {
  std::unique_ptr<data::trace::JsonLinesFile> file;
  ~TraceFile() { Stop(); }
  void Stop() noexcept {
    if (file) data::trace::Sink::Instance().Remove(file.get());
    file.reset();
  }
};

TraceFile& TheTraceFile() {
  data::trace::Sink::Instance();  // made first, so that it outlives the file
  static TraceFile trace;
  return trace;
}

}  // namespace

std::optional<std::string> TraceFilePath(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == kOption) return i + 1 < arguments.size() ? arguments[i + 1].toStdString() : std::string();
    if (a.startsWith(kOption + '=')) return a.mid(kOption.size() + 1).toStdString();
  }
  return std::nullopt;
}

bool StartTraceFile(const QStringList& arguments) {
  const std::optional<std::string> path = TraceFilePath(arguments);
  if (!path) return true;
  if (path->empty()) {
    common::ShowErrorBox(data::RuntimeError(platform::ErrorNumber::InvalidProcedureCall,
                                            "The option --trace-file names no file; give the file to write the "
                                            "trace to, as in --trace-file trace.jsonl. The program ends."));
    return false;
  }
  try {
    TraceFile& trace = TheTraceFile();
    trace.Stop();
    trace.file = std::make_unique<data::trace::JsonLinesFile>(*path);
    data::trace::Sink::Instance().Add(trace.file.get());
  } catch (const std::runtime_error& e) {
    common::ShowErrorBox(data::RuntimeError(platform::ErrorNumber::PathNotFound,
                                            "The trace file \"" + *path + "\" cannot be opened to write to (" +
                                                e.what() + "). The program ends."));
    return false;
  }
  return true;
}

void StopTraceFile() { TheTraceFile().Stop(); }

}  // namespace app
