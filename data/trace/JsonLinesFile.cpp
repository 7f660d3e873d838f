/*
 * Turns trace events into JSON text, one object a line, and appends them to a file. OnEvent has
 * JsonLine build the object, adds the newline, then writes and flushes the result. JsonLine emits
 * its keys in a fixed order and sends the event's texts through AppendString for quoting and
 * escaping, and its bound values through AppendValue. The Append helpers add to one string the
 * caller owns, so a line is complete in memory before any of it reaches the file.
 */
#include "data/trace/JsonLinesFile.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "data/values/ValueCodec.h"

namespace data::trace {

namespace {

const char* KindName(EventKind kind) {
  switch (kind) {
    case EventKind::Statement: return "statement";
    case EventKind::Connection: return "connection";
    case EventKind::Transaction: return "transaction";
    case EventKind::Attachment: return "attachment";
    case EventKind::Call: return "call";
  }
  // Reached only by a value outside the enumerators above; the line still gets a string here.
  return "call";
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done: return "done";
    case Outcome::Conflict: return "conflict";
    case Outcome::Refused: return "refused";
  }
  return "done";
}

// The length of the well-formed UTF-8 sequence at `s[i]`, or 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  // Plain char may be signed, in which case a byte such as 0xC5 would compare as negative and pass
  // for ASCII.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  // The lead byte's high bits give the length: 0xC5 >> 5 is 6, so C5 A0 is a sequence of two. A
  // continuation byte in lead position matches no pattern and gives 0.
  std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // Must come before the followers are read, since a sequence cut off by the end of the text would
  // be read past it.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0;                                    // overlong
  if (n == 3 && c == 0xE0 && b(i + 1) < 0xA0) return 0;                // overlong
  if (n == 3 && c == 0xED && b(i + 1) >= 0xA0) return 0;               // a surrogate
  // Four bytes may encode U+10000 to U+10FFFF: F0 8F is overlong, and F4 90 lies beyond the last
  // code point.
  if (n == 4 && (c > 0xF4 || (c == 0xF0 && b(i + 1) < 0x90) || (c == 0xF4 && b(i + 1) >= 0x90))) return 0;
  return n;
}

// A JSON string. Bytes that are no UTF-8 (a blob shown as text) become
// U+FFFD, so that every line stays valid JSON.
void AppendString(std::string_view s, std::string& out) {
  out += '"';
  // The loop header does not advance i, so each branch must do so itself before it continues.
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    switch (c) {
      case '"': out += "\\\""; ++i; continue;
      case '\\': out += "\\\\"; ++i; continue;
      case '\n': out += "\\n"; ++i; continue;
      case '\r': out += "\\r"; ++i; continue;
      case '\t': out += "\\t"; ++i; continue;
      default: break;
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
      ++i;
      continue;
    }
    const std::size_t n = SequenceLength(s, i);
    // Skips one byte, not the length the lead byte promised, so good text after a broken sequence
    // survives: E2 82 41 gives two replacements and then "A".
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  out += '"';
}

void AppendValue(const Value& v, std::string& out) {
  switch (v.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: out += "null"; return;
    case Value::Kind::Integer: out += std::to_string(v.AsInteger()); return;
    case Value::Kind::Double: {
      const double d = v.AsDouble();
      if (!std::isfinite(d)) {  // JSON has no infinity
        out += "null";
        return;
      }
      char buf[64];
      // Without a precision, to_chars writes the shortest digits that read back as the same
      // double, whatever the locale. 2.0 comes out as 2, just like the integer.
      out.append(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
      return;
    }
    case Value::Kind::Boolean: out += v.AsBoolean() ? "true" : "false"; return;
    case Value::Kind::Text: AppendString(v.AsText(), out); return;
    case Value::Kind::DateTime: AppendString(CanonicalDateText(v.AsDate(), false), out); return;
  }
}

// UTC, to the millisecond: "2026-05-20T10:15:02.123Z".
std::string TimeText(std::int64_t micros) {
  const std::time_t seconds = static_cast<std::time_t>(micros / 1'000'000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char buf[96];
  // The milliseconds are cut, not rounded: 2,123,999 microseconds gives second 2 and .123. tm_year
  // counts from 1900 and tm_mon from 0, hence the additions.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>((micros / 1000) % 1000));
  return buf;
}

}  // namespace

std::string JsonLine(const Event& event) {
  std::string out = "{\"time\":";
  AppendString(TimeText(event.timeMicros), out);
  out += ",\"window\":";
  AppendString(event.window, out);
  out += ",\"recordset\":" + std::to_string(event.recordset);
  out += ",\"kind\":";
  AppendString(KindName(event.kind), out);
  out += ",\"call\":";
  AppendString(event.call, out);
  // Only what the engine ran for itself is marked; the rest is the learner's.
  if (event.origin == Origin::Engine) out += ",\"origin\":\"engine\"";
  out += ",\"sql\":";
  AppendString(event.sql.str(), out);
  out += ",\"values\":[";
  for (std::size_t i = 0; i < event.values.size(); ++i) {
    if (i) out += ',';
    AppendValue(event.values[i], out);
  }
  out += "],\"rows\":";
  // A negative count means there is none to tell and becomes null; 0 stays a real count.
  out += event.rows < 0 ? "null" : std::to_string(event.rows);
  out += ",\"durationMicros\":" + std::to_string(event.durationMicros);
  out += ",\"outcome\":";
  AppendString(OutcomeName(event.outcome), out);
  // Any outcome but Done carries the key even when the reason is empty, so a reader can rely on it
  // there.
  if (event.outcome != Outcome::Done || !event.reason.empty()) {
    out += ",\"reason\":";
    AppendString(event.reason, out);
  }
  out += '}';
  return out;
}

JsonLinesFile::JsonLinesFile(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  if (!file_) throw std::runtime_error(std::strerror(errno));
}

JsonLinesFile::~JsonLinesFile() = default;

void JsonLinesFile::OnEvent(const Event& event) {
  std::string line = JsonLine(event);
  // AppendString escapes newlines inside texts, so this one can only mean the end of an object.
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace data::trace
