/*
 * Translates between the engine's cells and Values. On reading, the cell's own type picks the
 * kind, and the column only refines two cases: 0 or 1 in a Boolean column, and canonical date text
 * in a Date column. Binding goes the other way, with booleans as 1 or 0 and dates as canonical
 * text. ReadCanonicalDate and CanonicalDateText must keep to the same form, or a date read and
 * written back would change its text.
 */
#include "data/values/ValueCodec.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "data/values/TextForm.h"

namespace data {

namespace {

// The caller makes sure that `at + 1` lies inside `s`. Testing the digits by hand refuses signs
// and blanks, which a library number parser might accept.
bool TwoDigitsAt(std::string_view s, std::size_t at, int& out) {
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return false;
  out = (a - '0') * 10 + (b - '0');
  return true;
}

}  // namespace

// Reads exactly the canonical form; anything else is left as text.
bool ReadCanonicalDate(std::string_view s, bool withTime, DateTime& d) {
  // Settling the length first keeps the fixed positions read below in range. `d` is filled as the
  // parts are read, so after a false result it may hold part of a date.
  if (s.size() != 10 && s.size() != 19) return false;
  int y1 = 0, y2 = 0;
  if (!TwoDigitsAt(s, 0, y1) || !TwoDigitsAt(s, 2, y2) || s[4] != '-' || s[7] != '-') return false;
  // "2024" is read as 20 and 24, giving 20 * 100 + 24 = 2024.
  d.year = y1 * 100 + y2;
  if (!TwoDigitsAt(s, 5, d.month) || !TwoDigitsAt(s, 8, d.day)) return false;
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
  if (withTime || d.hour != 0 || d.minute != 0 || d.second != 0)
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

Value ReadColumnValue(const engine::Statement& statement, int index, const ColumnInfo& column) {
  const engine::Cell cell = statement.Column(index);
  switch (cell.type) {
    case engine::Cell::Type::Null: return Value::Null();
    case engine::Cell::Type::Integer:
      // Another integer in a Boolean column, such as -1 or 2, stays an Integer, since as a Boolean
      // it would be written back as 1.
      if (column.kind == ColumnKind::Boolean && (cell.integer == 0 || cell.integer == 1))
        return Value::Boolean(cell.integer == 1);
      return Value::Integer(cell.integer);
    case engine::Cell::Type::Double: return Value::Double(cell.real);
    case engine::Cell::Type::Text:
      if (column.kind == ColumnKind::Date) {
        DateTime d;
        if (ReadCanonicalDate(cell.Bytes(), column.dateWithTime, d)) return Value::Date(d);
      }
      return Value::Text(cell.data, cell.size);
    case engine::Cell::Type::Blob: break;
  }
  return Value::Text(cell.data, cell.size);  // a blob: shown as its bytes
}

void AppendColumnText(const engine::Statement& statement, int index, const ColumnInfo& column, std::string& out) {
  const engine::Cell& cell = statement.Column(index);
  switch (cell.type) {
    case engine::Cell::Type::Null: return;
    case engine::Cell::Type::Text: {
      DateTime d;
      if (column.kind == ColumnKind::Date && ReadCanonicalDate(cell.Bytes(), column.dateWithTime, d)) AppendDateText(d, out);
      else out += cell.Bytes();
      return;
    }
    case engine::Cell::Type::Blob: out += cell.Bytes(); return;
    // Going through ReadColumnValue makes a 0 or 1 in a Boolean column come out as a Boolean, not
    // as a digit.
    default: AppendText(ReadColumnValue(statement, index, column), out);  // a number: no allocation
  }
}

void BindColumnValue(engine::Statement& statement, int index, const Value& value, const ColumnInfo* column,
                     bool valueOutlivesBinding) {
  switch (value.kind()) {
    case Value::Kind::Empty:
    case Value::Kind::Null: return statement.BindNull(index);
    case Value::Kind::Integer: return statement.BindInteger(index, value.AsInteger());
    case Value::Kind::Double: return statement.BindDouble(index, value.AsDouble());
    case Value::Kind::Boolean: return statement.BindInteger(index, value.AsBoolean() ? 1 : 0);
    case Value::Kind::Text:
      return statement.BindText(index, value.AsText(),
                                valueOutlivesBinding ? engine::TextLifetime::OutlivesBinding : engine::TextLifetime::Copied);
    case Value::Kind::DateTime:
      // The canonical text is a temporary that ends with this statement, so it is bound as Copied
      // whatever `valueOutlivesBinding` says. Without a column, the time is written only when it
      // is not midnight.
      return statement.BindText(index, CanonicalDateText(value.AsDate(), column && column->dateWithTime),
                                engine::TextLifetime::Copied);
  }
}

}  // namespace data
