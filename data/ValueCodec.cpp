/*
 * Moves values between SQLite and Value: two functions read a result column, as a Value or as text
 * added to a string, and one binds a Value to a statement parameter. The storage class SQLite
 * reports for each value picks the path; the column's declared kind only refines it, turning text
 * into dates and integers into Booleans. Dates are stored as text, so the canonical reader and
 * writer are a pair and must agree on when the time part appears. Text that is not canonical stays
 * text.
 */
#include "data/ValueCodec.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/TextForm.h"

namespace data {

namespace {

// Does not check the length: the caller makes sure that at + 1 lies inside s. A sign or a space is
// refused, and out is then left alone.
bool TwoDigitsAt(std::string_view s, std::size_t at, int& out) {
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  out = (a - '0') * 10 + (b - '0');
  return true;
}

}  // namespace

// Reads exactly the canonical form; anything else is left as text.
bool ReadCanonicalDate(std::string_view s, bool withTime, DateTime& d) {
  // Must come first, since the reads at fixed places below rely on it.
  if (s.size() != 10 && s.size() != 19) return false;
  int y1 = 0, y2 = 0;
  if (!TwoDigitsAt(s, 0, y1) || !TwoDigitsAt(s, 2, y2) || s[4] != '-' || s[7] != '-') return false;
  d.year = y1 * 100 + y2;
  if (!TwoDigitsAt(s, 5, d.month) || !TwoDigitsAt(s, 8, d.day)) return false;
  // Ten characters count as midnight, whatever d held before. On false d may be half filled, so
  // callers use it only after true.
  d.hour = d.minute = d.second = 0;
  if (s.size() == 19) {
    if (s[10] != ' ' || s[13] != ':' || s[16] != ':') return false;
    if (!TwoDigitsAt(s, 11, d.hour) || !TwoDigitsAt(s, 14, d.minute) || !TwoDigitsAt(s, 17, d.second)) return false;
  }
  if (!IsValidDateTime(d)) return false;
  const bool midnight = d.hour == 0 && d.minute == 0 && d.second == 0;
  // Only one text maps to each DateTime in a column, so writing it back stores the same text.
  return s.size() == ((withTime || !midnight) ? 19u : 10u);
}

std::string CanonicalDateText(const DateTime& d, bool withTime) {
  char buf[32];
  // A time other than midnight is written even without withTime, so that it is not lost.
  if (withTime || d.hour != 0 || d.minute != 0 || d.second != 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

Value ReadColumnValue(sqlite3_stmt* stmt, int index, const ColumnInfo& column) {
  // One look-up of the column, then the value's own accessors: this runs for every value read.
  sqlite3_value* v = sqlite3_column_value(stmt, index);
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return Value::Null();
    case SQLITE_INTEGER: {
      const sqlite3_int64 n = sqlite3_value_int64(v);
      // A 2 in a Boolean column stays the integer 2.
      if (column.kind == ColumnKind::Boolean && (n == 0 || n == 1)) return Value::Boolean(n == 1);
      return Value::Integer(n);
    }
    case SQLITE_FLOAT: return Value::Double(sqlite3_value_double(v));
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      // The size is asked after the text, because that call may convert the value to UTF-8 and
      // change its length.
      const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
      if (column.kind == ColumnKind::Date) {
        DateTime d;
        if (ReadCanonicalDate(text, column.dateWithTime, d)) return Value::Date(d);
      }
      return Value::Text(text.data(), text.size());
    }
    default: {  // a blob: shown as its bytes
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      // SQLite gives a null pointer for a blob of no bytes.
      return Value::Text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
    }
  }
}

void AppendColumnText(sqlite3_stmt* stmt, int index, const ColumnInfo& column, std::string& out) {
  sqlite3_value* v = sqlite3_column_value(stmt, index);
  switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return;
    case SQLITE_TEXT: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
      const std::string_view text(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
      DateTime d;
      if (column.kind == ColumnKind::Date && ReadCanonicalDate(text, column.dateWithTime, d)) AppendDateText(d, out);
      else out += text;
      return;
    }
    case SQLITE_BLOB: {
      const auto* p = static_cast<const char*>(sqlite3_value_blob(v));
      out.append(p ? p : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
      return;
    }
    // Going through ReadColumnValue keeps 0 and 1 of a Boolean column Booleans here too.
    default: AppendText(ReadColumnValue(stmt, index, column), out);  // a number: no allocation
  }
}

// Returns SQLite's result code. The column may be null and matters only to dates. With
// valueOutlivesBinding the text must stay unchanged for as long as it is bound.
int BindColumnValue(sqlite3_stmt* stmt, int index, const Value& value, const ColumnInfo* column,
                    bool valueOutlivesBinding) {
  switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return sqlite3_bind_null(stmt, index);
    case Value::Kind::Integer: return sqlite3_bind_int64(stmt, index, value.AsInteger());
    case Value::Kind::Double: return sqlite3_bind_double(stmt, index, value.AsDouble());
    case Value::Kind::Boolean: return sqlite3_bind_int(stmt, index, value.AsBoolean() ? 1 : 0);
    case Value::Kind::Text: {
      const std::string& t = value.AsText();
      return sqlite3_bind_text64(stmt, index, t.data(), t.size(), valueOutlivesBinding ? SQLITE_STATIC : SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    case Value::Kind::DateTime: {
      const std::string t = CanonicalDateText(value.AsDate(), column && column->dateWithTime);
      // t ends with this block, so SQLite has to copy it whatever the caller promised.
      return sqlite3_bind_text64(stmt, index, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

}  // namespace data
