/*
 * Reads a criteria text such as "Age >= 30" and moves the recordset to the first row that fits it.
 * Parse takes the field, the operator and the value in that order, each reader cutting its part
 * off the front of the same view. Find then tests one cell per row with Fits, going forward or
 * backward from the current row or a given bookmark. A search without a match ends at EOF or BOF
 * rather than in an error.
 */
#include <cctype>
#include <cstdlib>

#include "data/values/AsciiCase.h"
#include "data/recordset/Recordset.h"
#include "data/recordset/RecordsetImpl.h"
#include "data/recordset/RecordsetTrace.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/values/ValueOrder.h"

// Find: one field compared with one value, as the model's Find takes it.
namespace data {

namespace {

enum class Op { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual, Like };

// Parse gives it out only with a column the shape has, and with a Text value when the operator is
// Like; Fits relies on both.
struct Criterion {
  int column = 0;
  Op op = Op::Equal;
  Value value;
};

[[noreturn]] void BadCriteria(const std::string& criteria, const std::string& why) {
  throw RuntimeError(ErrorNumber::WrongArguments,
                     "Find cannot read the criteria \"" + criteria + "\": " + why +
                         ". Write one field, an operator (= <> < > <= >= LIKE) and a value: 'text', a number or "
                         "#1990-05-17#.");
}

// The view returned still points into the caller's text, which must outlive it.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The field's name, plain or in [brackets]; the rest is left in `rest`.
std::string ReadName(std::string_view& rest, const std::string& criteria) {
  rest = Trimmed(rest);
  if (!rest.empty() && rest.front() == '[') {
    // In brackets a name may hold spaces and signs: "[First Name] = 'Ana'" gives First Name and
    // leaves " = 'Ana'".
    const std::size_t end = rest.find(']');
    if (end == std::string_view::npos) BadCriteria(criteria, "a [ without its ]");
    std::string name(rest.substr(1, end - 1));
    rest.remove_prefix(end + 1);
    return name;
  }
  // Bytes from 0x80 up count as part of the name, so letters outside ASCII need no brackets. The
  // casts matter because isalnum is undefined for a negative char.
  std::size_t n = 0;
  while (n < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[n])) || rest[n] == '_' ||
                             static_cast<unsigned char>(rest[n]) >= 0x80))
    ++n;
  if (n == 0) BadCriteria(criteria, "it does not begin with a field's name");
  std::string name(rest.substr(0, n));
  rest.remove_prefix(n);
  return name;
}

Op ReadOperator(std::string_view& rest, const std::string& criteria) {
  rest = Trimmed(rest);
  // The two-character operators come first: were "<" tried before "<=", "<= 5" would leave "= 5"
  // to be read as the value.
  static const std::pair<const char*, Op> kOps[] = {{"<>", Op::NotEqual}, {"<=", Op::LessOrEqual},
                                                    {">=", Op::GreaterOrEqual}, {"=", Op::Equal},
                                                    {"<", Op::Less}, {">", Op::Greater}};
  for (const auto& [text, op] : kOps) {
    const std::string_view t(text);
    if (rest.substr(0, t.size()) == t) {
      rest.remove_prefix(t.size());
      return op;
    }
  }
  // The white space after LIKE is required, and stays in `rest` for ReadValue to trim.
  if (rest.size() > 4 && EqualsIgnoringCase(rest.substr(0, 4), "like") &&
      std::isspace(static_cast<unsigned char>(rest[4]))) {
    rest.remove_prefix(4);
    return Op::Like;
  }
  BadCriteria(criteria, "no operator after the field's name");
}

Value ReadValue(std::string_view rest, const std::string& criteria) {
  rest = Trimmed(rest);
  // All that remains must be the one value. "Name = 'x' AND City = 'y'" also begins and ends with
  // a quote, but the quote after x is followed by a space, so it is refused below.
  if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') {
    std::string text;
    const std::string_view inner = rest.substr(1, rest.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
      if (inner[i] == '\'') {
        if (i + 1 >= inner.size() || inner[i + 1] != '\'') BadCriteria(criteria, "a lone ' inside the text");
        // A doubled quote stands for one: the first is skipped and the second added, so 'O''Brien'
        // gives O'Brien.
        ++i;
      }
      text += inner[i];
    }
    return Value::Text(std::move(text));
  }
  if (rest.size() >= 2 && rest.front() == '#' && rest.back() == '#') {
    if (std::optional<Value> date = FromText(rest.substr(1, rest.size() - 2), Value::Kind::DateTime, TextForm::C()))
      return *date;
    BadCriteria(criteria, "the date between # is not a date (write #1990-05-17#)");
  }
  // Integer is tried before Double, so a number that reads as both stays an integer.
  if (std::optional<Value> integer = FromText(rest, Value::Kind::Integer, TextForm::C())) return *integer;
  if (std::optional<Value> number = FromText(rest, Value::Kind::Double, TextForm::C())) return *number;
  BadCriteria(criteria, "the value is neither 'text' in quotes, a number nor a #date#");
}

Criterion Parse(const std::string& criteria, const QueryShape& shape) {
  std::string_view rest(criteria);
  Criterion c;
  const std::string name = ReadName(rest, criteria);
  c.column = shape.ColumnIndex(name);
  if (c.column < 0)
    throw RuntimeError(ErrorNumber::ItemNotFound, "Find names the field \"" + name + "\", which the recordset lacks.");
  c.op = ReadOperator(rest, criteria);
  c.value = ReadValue(rest, criteria);
  if (c.op == Op::Like && c.value.kind() != Value::Kind::Text)
    BadCriteria(criteria, "LIKE takes a 'text' pattern");
  return c;
}

bool Fits(const Criterion& c, const Value& v) {
  // A cell that is not text fits no pattern; numbers and dates are not turned into text for LIKE.
  if (c.op == Op::Like) return v.kind() == Value::Kind::Text && MatchesPattern(v.AsText(), c.value.AsText());
  const std::optional<int> order = CompareValues(v, c.value);
  if (!order) return false;  // a Null fits no comparison
  switch (c.op) {
    case Op::Equal: return *order == 0;
    case Op::NotEqual: return *order != 0;
    case Op::Less: return *order < 0;
    case Op::Greater: return *order > 0;
    case Op::LessOrEqual: return *order <= 0;
    case Op::GreaterOrEqual: return *order >= 0;
    case Op::Like: break;
  }
  return false;
}

}  // namespace

void Recordset::Find(const std::string& criteria, long skipRecords, SearchDirectionEnum direction,
                     const data::Bookmark* start) {
  RecordsetCall traced(*impl_, "Find", RecordsetCall::Shown::IfNothingSent);
  if (traced.Traced()) traced.SetDetail("Find " + criteria);
  Cursor& cursor = impl_->Opened();
  if (cursor.IsStreaming())
    throw RuntimeError(ErrorNumber::NotSupported,
                       "Find needs the rows held on the client: open the recordset with CursorLocation adUseClient.");
  if (direction != adSearchForward && direction != adSearchBackward)
    throw RuntimeError(ErrorNumber::WrongArguments, "Find searches adSearchForward or adSearchBackward.");
  // Parsed before the row is left, so criteria that cannot be read neither send a change nor move
  // the cursor.
  const Criterion criterion = Parse(criteria, impl_->Shape());
  // Must come before SetBookmark: it sends the change of the current row, and after the jump that
  // would be another row.
  impl_->LeaveRow();
  if (start) cursor.SetBookmark(*start);
  const long position = cursor.AbsolutePosition();
  if (position < 1)
    throw RuntimeError(ErrorNumber::NoCurrentRecord,
                       "Find searches from the current row, and there is none: move to a row first, or give Find a "
                       "bookmark to start from.");
  const long count = cursor.RecordCount();
  const long step = direction == adSearchForward ? 1 : -1;
  // Positions count from 1 and row0 from 0. From position 3, skipping 0 tests the current row
  // itself; skipping 1 starts at row0 3 going forward and at row0 1 going backward.
  for (long row0 = position - 1 + skipRecords * step; row0 >= 0 && row0 < count; row0 += step) {
    if (Fits(criterion, cursor.CellValue(row0, criterion.column))) {
      cursor.Move(row0, adBookmarkFirst);
      return;
    }
  }
  // Also reached when the skip alone leaves the rows: with 5 rows, position 5 and a skip of 2,
  // row0 starts at 6 and no cell is read.
  cursor.Move(direction == adSearchForward ? count : -1, adBookmarkFirst);  // EOF, or BOF
}

}  // namespace data
