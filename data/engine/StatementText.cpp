/*
 * Writes the SQL text of the statements that send rows back or read them again, and lists which
 * row values fill their parameters. WriteStatement makes one Writer per call, and the Writer
 * numbers parameters from a running counter, so the order in which the pieces are built decides
 * the numbering. ParametersOf walks the same shape in the same order without looking at the text,
 * so a change to one needs the same change in the other. The remaining functions recognise a query
 * that reads a whole table and word reads in order or by row number.
 */
#include "data/engine/StatementText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace data::engine {

namespace {

// Good for one statement: the counter starts at 1 and only grows, so a second statement from the
// same object would go on from the first one's numbers. It keeps references to the spelling and
// the shape, which must outlive it.
class Writer {
 public:
  Writer(const Spelling& spelling, const TableShape& shape) : spelling_(spelling), shape_(shape) {}

  std::string Name(std::size_t c) const { return QuotedName(shape_.columns[c].inTable); }
  std::string Table() const { return QuotedName(shape_.table); }
  // Each call uses up a number, so this must be called exactly once per value and in the order
  // that ParametersOf lists them.
  std::string Parameter() {
    std::string p;
    AppendParameter(p);
    return p;
  }

  // Appended to one text, as a learner's send writes each of its statements
  // once: no piece is a string of its own.
  static void AppendQuoted(std::string& out, std::string_view name) {
    out += '"';
    for (char ch : name) {
      out += ch;
      if (ch == '"') out += '"';
    }
    out += '"';
  }
  void AppendName(std::string& out, std::size_t c) const { AppendQuoted(out, shape_.columns[c].inTable); }
  void AppendParameter(std::string& out) {
    // Sixteen characters hold any 32-bit int, so the result's error code needs no check.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, index_++).ptr;
    out += '?';
    out.append(digits, end);
  }

  // "column IS value", comparing exactly. The column's own collation (NOCASE,
  // RTRIM, a nondeterministic one) would take 'MILAN' for the 'Milan' that
  // was read; the first term keeps the column's index usable, the second
  // makes the match exact. A column known to compare byte for byte needs
  // only the first.
  std::string Compared(std::size_t c, const std::string& column, const std::string& value, std::string_view is) const {
    // No blanks are added between the pieces; the spelling's operator and collation must bring the
    // ones they need.
    const std::string plain = column + std::string(is) + value;
    if (shape_.columns[c].comparesExactly) return plain;
    return plain + " AND " + column + std::string(spelling_.exactCollation) + std::string(is) + value;
  }
  // The value takes a single number even when it is compared twice: for the third parameter the
  // text is "c" IS ?3 AND "c", the collation, IS ?3. The caller therefore binds it once, and
  // ParametersOf lists it once.
  void AppendIsExactly(std::string& out, std::size_t c, bool isKey = false) {
    const std::string_view is = isKey ? spelling_.keyEquals : spelling_.nullSafeEquals;
    const std::size_t nameAt = out.size();
    AppendName(out, c);
    const std::size_t nameEnd = out.size();
    out += is;
    const std::size_t valueAt = out.size();
    AppendParameter(out);
    if (shape_.columns[c].comparesExactly) return;
    // Both pieces are copied before anything more is appended, because the value is taken as all
    // that follows `valueAt` and because `out` grows while they are added again.
    const std::string name = out.substr(nameAt, nameEnd - nameAt), value = out.substr(valueAt);
    out += " AND ";
    out += name;
    out += spelling_.exactCollation;
    out += is;
    out += value;
  }
  std::string IsExactly(std::size_t c, bool isKey = false) {
    std::string out;
    AppendIsExactly(out, c, isKey);
    return out;
  }
  bool IsKey(std::size_t c) const {
    return std::find(shape_.key.begin(), shape_.key.end(), static_cast<int>(c)) != shape_.key.end();
  }
  // Key columns go in the order of `shape_.key`, not of the table's columns, and ParametersOf
  // follows the same order. An empty key appends nothing, so callers that write WHERE first need a
  // shape with a key.
  void AppendKeyCondition(std::string& out) {
    bool first = true;
    for (int k : shape_.key) {
      if (!first) out += " AND ";
      first = false;
      AppendIsExactly(out, static_cast<std::size_t>(k), true);
    }
  }
  std::string KeyCondition() {
    std::string where;
    AppendKeyCondition(where);
    return where;
  }
  std::string EveryColumn() const {
    std::string names;
    for (std::size_t c = 0; c < shape_.columns.size(); ++c) names += (names.empty() ? "" : ", ") + Name(c);
    return names;
  }
  bool ReturnsKey() const { return spelling_.rowNumber.empty() && !shape_.key.empty(); }
  // The engine's row number wins where it has one; otherwise the key's first column stands for the
  // row. With neither, this is empty and ReturningKey adds nothing to the INSERT.
  std::string RowIdentity() const {
    if (!ReturnsKey()) return std::string(spelling_.rowNumber);
    return Name(static_cast<std::size_t>(shape_.key.front()));
  }
  std::string ReturningKey() const { return ReturnsKey() ? " RETURNING " + RowIdentity() : ""; }

  // With key column k and changed column c the text is SET "c" = ?1 WHERE "k" = ?2 AND "c" IS ?3,
  // taking IS as the null-safe comparison. Because the old values are part of the condition, a row
  // whose changed columns no longer hold what was read matches nothing and is left alone.
  std::string Update(const Columns& changed) {
    std::string out;
    // Only an estimate that spares regrowth, not a limit: two changed columns and one key column
    // reserve 64 + 48 * 3 = 208 bytes.
    out.reserve(64 + 48 * (changed.size() + shape_.key.size()));
    out += "UPDATE ";
    AppendQuoted(out, shape_.table);
    out += " SET ";
    for (std::size_t i = 0; i < changed.size(); ++i) {
      if (i > 0) out += ", ";
      AppendName(out, changed[i]);
      out += " = ";
      AppendParameter(out);
    }
    out += " WHERE ";
    AppendKeyCondition(out);
    for (std::size_t c : changed) {
      out += " AND ";
      AppendIsExactly(out, c);
    }
    return out;
  }

  // UPDATE "t" SET "c" = "sent"."column2" FROM (VALUES (?1, ?2, ?3), ...) AS "sent"
  // WHERE "t"."k" = "sent"."column1" AND "t"."c" IS "sent"."column3" RETURNING "k":
  // VALUES names its columns column1, column2, ... in order.
  std::string GroupedUpdate(const Columns& changed, std::size_t rows) {
    // Each VALUES row holds 1 + 2 * count parameters. With two changed columns, column1 is the
    // key, column2 and column3 the new values, column4 and column5 the values as read; the second
    // row then starts at ?6. Needs at least one row and a key of one column.
    const std::string table = Table();
    const std::string alias = QuotedName(GroupAlias());
    const auto key = static_cast<std::size_t>(shape_.key.front());
    const auto valueColumn = [&](std::size_t n) { return alias + ".\"column" + std::to_string(n) + "\""; };
    const std::size_t count = changed.size();
    std::string set, where = table + "." + Name(key) + " = " + valueColumn(1);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t c = changed[i];
      set += (set.empty() ? "" : ", ") + Name(c) + " = " + valueColumn(2 + i);
      where += " AND " + Compared(c, table + "." + Name(c), valueColumn(2 + count + i), spelling_.nullSafeEquals);
    }
    std::string values;
    for (std::size_t r = 0; r < rows; ++r) {
      values += r == 0 ? "(" : ", (";
      for (std::size_t p = 0; p < 1 + 2 * count; ++p) values += (p == 0 ? "" : ", ") + Parameter();
      values += ")";
    }
    return "UPDATE " + table + " SET " + set + " FROM (VALUES " + values + ") AS " + alias + " WHERE " + where +
           " RETURNING " + Name(key);
  }

  // Names every column in the shape's order, key or not, so parameter ?n is the n-th column. Key
  // columns differ only in using the key's comparison.
  std::string Delete() {
    std::string where;
    for (std::size_t c = 0; c < shape_.columns.size(); ++c) where += (where.empty() ? "" : " AND ") + IsExactly(c, IsKey(c));
    return "DELETE FROM " + Table() + " WHERE " + where;
  }

  std::string Insert(const Columns& given) {
    // A column list may not be empty in SQL, so a row with nothing given takes this form, which
    // has no parameters.
    if (given.empty()) return "INSERT INTO " + Table() + " DEFAULT VALUES" + ReturningKey();
    std::string names, marks;
    for (std::size_t c : given) {
      names += (names.empty() ? "" : ", ") + Name(c);
      marks += (marks.empty() ? "" : ", ") + Parameter();
    }
    return "INSERT INTO " + Table() + " (" + names + ") VALUES (" + marks + ")" + ReturningKey();
  }

  // The columns are listed by name in the shape's order, so result column i is `shape.columns[i]`
  // whatever order the table itself has.
  std::string ReadByKey() { return "SELECT " + EveryColumn() + " FROM " + Table() + " WHERE " + KeyCondition(); }

  std::string ReadByRowIdentity() {
    return "SELECT " + EveryColumn() + " FROM " + Table() + " WHERE " + RowIdentity() + " = " + Parameter();
  }

 private:
  // The group's VALUES take a name that the table does not have.
  std::string_view GroupAlias() const {
    // Compares without regard to ASCII case and with lengths included: a table "Sent" makes the
    // alias "sent_rows", while "sent2" leaves it "sent". Sharing the name would make
    // "sent"."column1" ambiguous with the table being updated.
    const auto same = [&](std::string_view name) {
      return std::equal(name.begin(), name.end(), shape_.table.begin(), shape_.table.end(),
                        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                    std::tolower(static_cast<unsigned char>(b)); });
    };
    return same("sent") ? "sent_rows" : "sent";
  }

  const Spelling& spelling_;
  const TableShape& shape_;
  int index_ = 1;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Gives the same text as Writer::AppendQuoted, as a string of its own: a"b becomes "a""b".
std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

// `rows` matters to GroupedUpdate alone, and the Delete and Read kinds ignore `columns`.
std::string WriteStatement(const Spelling& spelling, SendStatement kind, const TableShape& shape, const Columns& columns,
                           std::size_t rows) {
  Writer w(spelling, shape);
  switch (kind) {
    case SendStatement::Update: return w.Update(columns);
    case SendStatement::GroupedUpdate: return w.GroupedUpdate(columns, rows);
    case SendStatement::Delete: return w.Delete();
    case SendStatement::Insert: return w.Insert(columns);
    case SendStatement::ReadByKey: return w.ReadByKey();
    case SendStatement::ReadByRowIdentity: return w.ReadByRowIdentity();
  }
  return {};
}

// Consumes `s` from the front and gives up at the first thing that does not fit. "select*from
// Orders ;" gives "Orders", while "SELECT * FROM a, b", a quoted name or one with a schema gives
// an empty string.
std::string TableReadWhole(std::string_view s) {
  auto skipBlanks = [&] {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  };
  auto word = [&](std::string_view w) {
    skipBlanks();
    if (s.size() < w.size()) return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, so `w` must be written in
    // small letters.
    for (std::size_t i = 0; i < w.size(); ++i)
      if ((s[i] | 0x20) != w[i]) return false;
    s.remove_prefix(w.size());
    return true;
  };
  if (!word("select") || (skipBlanks(), s.empty() || s.front() != '*')) return "";
  s.remove_prefix(1);
  if (!word("from")) return "";
  skipBlanks();
  std::size_t n = 0;
  while (n < s.size() && (std::isalnum(static_cast<unsigned char>(s[n])) || s[n] == '_')) ++n;
  if (n == 0 || std::isdigit(static_cast<unsigned char>(s[0]))) return "";
  const std::string table(s.substr(0, n));
  s.remove_prefix(n);
  while (!s.empty() && (s.back() == ';' || IsBlank(s.back()))) s.remove_suffix(1);
  skipBlanks();
  // Anything still left, such as a WHERE, an alias or a second table, means that the query is more
  // than a whole read.
  return s.empty() ? table : "";
}

// The table and column names go in as given, so the caller quotes them. For order a, b with
// `lastFirst` and 50 rows the end reads ORDER BY a DESC, b DESC LIMIT 50; without `lastFirst`,
// `rows` is ignored.
std::string WholeTableInOrder(const std::string& table, const std::vector<std::string>& order, bool lastFirst,
                              std::int64_t rows) {
  std::string sql = "SELECT * FROM " + table;
  // The first entry is told by its address, not its text, so a repeated name still gets a comma.
  for (const std::string& c : order) sql += (&c == &order.front() ? " ORDER BY " : ", ") + c + (lastFirst ? " DESC" : "");
  if (lastFirst) sql += " LIMIT " + std::to_string(rows);
  return sql;
}

// Entry i belongs to parameter ?i+1. With key column 0 and columns 1 and 2, Update gives now 1,
// now 2, read 0, read 1, read 2; GroupedUpdate moves read 0 to the front. `columns` must hold the
// same positions as the list given to WriteStatement.
std::vector<Parameter> ParametersOf(SendStatement kind, const TableShape& shape, const ColumnMask& columns,
                                    RowSide keySide) {
  std::vector<Parameter> parameters;
  const auto add = [&](RowSide side, std::size_t column) {
    parameters.push_back(Parameter{side, static_cast<std::uint32_t>(column)});
  };
  const auto key = [&](RowSide side) {
    for (int k : shape.key) add(side, static_cast<std::size_t>(k));
  };
  switch (kind) {
    case SendStatement::Update:
      columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); });
      key(RowSide::Read);
      columns.ForEach([&](std::size_t c) { add(RowSide::Read, c); });
      break;
    case SendStatement::GroupedUpdate:
      key(RowSide::Read);
      columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); });
      columns.ForEach([&](std::size_t c) { add(RowSide::Read, c); });
      break;
    case SendStatement::Delete:
      for (std::size_t c = 0; c < shape.columns.size(); ++c) add(RowSide::Read, c);
      break;
    case SendStatement::Insert: columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); }); break;
    case SendStatement::ReadByKey: key(keySide); break;
    case SendStatement::ReadByRowIdentity: break;
  }
  return parameters;
}

// The offset counts rows, so gaps in the numbers do no harm: among 3, 7 and 9, ?1 = 4 with ?2 = 1
// gives 9. No row comes back when the offset passes the end.
std::string RowNumberAfter(const std::string& table, const std::string& rowNumber) {
  return "SELECT " + rowNumber + " FROM " + table + " WHERE " + rowNumber + " >= ?1 ORDER BY " + rowNumber +
         " LIMIT 1 OFFSET ?2";
}

// Counts back from the highest number: among 3, 7 and 9, offset 0 gives 9 and offset 2 gives 3.
std::string RowNumberFromEnd(const std::string& table, const std::string& rowNumber) {
  return "SELECT " + rowNumber + " FROM " + table + " ORDER BY " + rowNumber + " DESC LIMIT 1 OFFSET ?1";
}

// The row number comes after the table's own columns, which so keep their positions. The bound
// includes ?1 itself, so going on from a row already read needs a start above its number.
std::string RowsFrom(const std::string& table, const std::string& rowNumber) {
  return "SELECT *, " + rowNumber + " FROM " + table + " WHERE " + rowNumber + " >= ?1 ORDER BY " + rowNumber +
         " LIMIT ?2";
}

}  // namespace data::engine
