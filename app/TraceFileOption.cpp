#include "app/TraceFileOption.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>
#include <stdexcept>

#include "app/StandardStreams.h"
#include "app/TraceWindowToggle.h"
#include "common/ErrorReporting.h"
#include "data/errors/RuntimeError.h"
#include "data/trace/JsonLinesFile.h"
#include "platform/RuntimeErrorNumbers.h"
#include "tracewindow/TraceWindow.h"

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

// Said once, the moment a line fails: on standard error, and in the trace
// window, whose widgets only the GUI thread touches. The learner's work goes on.
void SayWriteFailed(const std::string& path, const std::string& reason) {
  StandardError() << "tralmona: The trace file \"" << path << "\" could not be written (" << reason
                  << "); it is closed and takes no more lines. The work goes on.\n"
                  << std::flush;
  if (!QCoreApplication::instance()) return;
  const QString status = QStringLiteral("Upis u datoteku traga „%1“ nije uspeo (%2), pa je zatvorena. Rad se nastavlja.")
                             .arg(QString::fromStdString(path), QString::fromStdString(reason));
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [status] { TheTraceWindow().SetStatus(status); }, Qt::QueuedConnection);
}

}  // namespace

std::optional<std::string> TraceFilePath(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    // The first match wins, and the next argument is taken as the path even if it looks like an
    // option. As the last argument, the option gives an empty path, as "--trace-file=" does.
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
    trace.file = std::make_unique<data::trace::JsonLinesFile>(
        *path, [file = *path](const std::string& reason) { SayWriteFailed(file, reason); });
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
