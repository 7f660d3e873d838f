#pragma once

#include <cstdio>
#include <memory>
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
  // Opens `path` to append to, creating it; throws std::runtime_error with
  // the system's reason when it cannot.
  explicit JsonLinesFile(const std::string& path);
  ~JsonLinesFile();
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  void OnEvent(const Event& event) override;

 private:
  struct Closer {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file_;
};

// One event as the line JsonLinesFile writes, without its end of line.
std::string JsonLine(const Event& event);

}  // namespace data::trace
