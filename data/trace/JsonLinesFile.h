#pragma once

#include <functional>
#include <string>

#include "data/trace/Sink.h"

namespace data::trace {

// A listener that appends every event to a file, one JSON object a line:
//   {"time":"2026-05-20T10:15:02.123Z","window":"frmChapter35","recordset":3,
//    "kind":"statement","call":"UpdateBatch","sql":"UPDATE ... WHERE UserID = ?1",
//    "values":["Šćepan",null,12,"1987-05-20"],"rows":1,"durationMicros":85,
//    "outcome":"done"}
// "reason" follows a conflict or a refusal. A statement the engine ran for
// itself (its catalogue, a setting around a count, a reader's transaction)
// carries "origin":"engine" after "call"; the learner's own carry none. Values are the values bound, text
// exactly as it was given, dates as the text the file holds. A connection is
// told only by its file's path: a connection string, which may hold a
// password, is never written. Each line is written whole and flushed, so a
// program that ends abruptly leaves whole lines.
class JsonLinesFile final : public Listener {
 public:
  // Told once, with the system's reason, when a line cannot be written; the
  // file is closed by then. Called on the thread that wrote, within OnEvent.
  using WriteFailed = std::function<void(const std::string& reason)>;

  // Opens `path` to append to, creating it as a regular file; throws
  // std::runtime_error with the reason when it cannot, or when the path names
  // anything but a regular file (a FIFO or a device is never waited on).
  explicit JsonLinesFile(const std::string& path, WriteFailed writeFailed = {});
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // Nothing more is written after a failed line: the trace must never stop
  // the learner's work, which the data layer has done whatever the file says.
  void OnEvent(const Event& event) override;
  bool IsOpen() const noexcept { return fd_ >= 0; }

 private:
  void Fail(int error) noexcept;

  int fd_ = -1;
  WriteFailed writeFailed_;
};

// One event as the line JsonLinesFile writes, without its end of line.
std::string JsonLine(const Event& event);

}  // namespace data::trace
