#include "data/engine/StatementText.h"

#include <algorithm>
#include <cctype>

namespace data::engine {

namespace {

class Writer {
 public:
  Writer(const Spelling& spelling, const TableShape& shape) : spelling_(spelling), shape_(shape) {}

  std::string Name(std::size_t c) const { return QuotedName(shape_.columns[c].inTable); }
  std::string Table() const { return QuotedName(shape_.table); }
  std::string Parameter() { return "?" + std::to_string(index_++); }

  // "column IS value", comparing exactly. The column's own collation (NOCASE,
  // RTRIM, a nondeterministic one) would take 'MILAN' for the 'Milan' that
  // was read; the first term keeps the column's index usable, the second
  // makes the match exact. A column known to compare byte for byte needs
  // only the first.
  std::string Compared(std::size_t c, const std::string& column, const std::string& value, std::string_view is) const {
    const std::string plain = column + std::string(is) + value;
    if (shape_.columns[c].comparesExactly) return plain;
    return plain + " AND " + column + std::string(spelling_.exactCollation) + std::string(is) + value;
  }
  std::string IsExactly(std::size_t c, bool isKey = false) {
    return Compared(c, Name(c), Parameter(), isKey ? spelling_.keyEquals : spelling_.nullSafeEquals);
  }
  bool IsKey(std::size_t c) const {
    return std::find(shape_.key.begin(), shape_.key.end(), static_cast<int>(c)) != shape_.key.end();
  }
  std::string KeyCondition() {
    std::string where;
    for (int k : shape_.key) where += (where.empty() ? "" : " AND ") + IsExactly(static_cast<std::size_t>(k), true);
    return where;
  }
  std::string EveryColumn() const {
    std::string names;
    for (std::size_t c = 0; c < shape_.columns.size(); ++c) names += (names.empty() ? "" : ", ") + Name(c);
    return names;
  }
  bool ReturnsKey() const { return spelling_.rowNumber.empty() && !shape_.key.empty(); }
  std::string RowIdentity() const {
    if (!ReturnsKey()) return std::string(spelling_.rowNumber);
    return Name(static_cast<std::size_t>(shape_.key.front()));
  }
  std::string ReturningKey() const { return ReturnsKey() ? " RETURNING " + RowIdentity() : ""; }

  std::string Update(const Columns& changed) {
    std::string set;
    for (std::size_t c : changed) set += (set.empty() ? "" : ", ") + Name(c) + " = " + Parameter();
    std::string where = KeyCondition();
    for (std::size_t c : changed) where += " AND " + IsExactly(c);
    return "UPDATE " + Table() + " SET " + set + " WHERE " + where;
  }

  // UPDATE "t" SET "c" = "sent"."column2" FROM (VALUES (?1, ?2, ?3), ...) AS "sent"
  // WHERE "t"."k" = "sent"."column1" AND "t"."c" IS "sent"."column3" RETURNING "k":
  // VALUES names its columns column1, column2, ... in order.
  std::string GroupedUpdate(const Columns& changed, std::size_t rows) {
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

  std::string Delete() {
    std::string where;
    for (std::size_t c = 0; c < shape_.columns.size(); ++c) where += (where.empty() ? "" : " AND ") + IsExactly(c, IsKey(c));
    return "DELETE FROM " + Table() + " WHERE " + where;
  }

  std::string Insert(const Columns& given) {
    if (given.empty()) return "INSERT INTO " + Table() + " DEFAULT VALUES" + ReturningKey();
    std::string names, marks;
    for (std::size_t c : given) {
      names += (names.empty() ? "" : ", ") + Name(c);
      marks += (marks.empty() ? "" : ", ") + Parameter();
    }
    return "INSERT INTO " + Table() + " (" + names + ") VALUES (" + marks + ")" + ReturningKey();
  }

  std::string ReadByKey() { return "SELECT " + EveryColumn() + " FROM " + Table() + " WHERE " + KeyCondition(); }

  std::string ReadByRowIdentity() {
    return "SELECT " + EveryColumn() + " FROM " + Table() + " WHERE " + RowIdentity() + " = " + Parameter();
  }

 private:
  // The group's VALUES take a name that the table does not have.
  std::string_view GroupAlias() const {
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

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (char c : name) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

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

std::string TableReadWhole(std::string_view s) {
  auto skipBlanks = [&] {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  };
  auto word = [&](std::string_view w) {
    skipBlanks();
    if (s.size() < w.size()) return false;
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
  return s.empty() ? table : "";
}

std::string WholeTableInOrder(const std::string& table, const std::vector<std::string>& order, bool lastFirst,
                              std::int64_t rows) {
  std::string sql = "SELECT * FROM " + table;
  for (const std::string& c : order) sql += (&c == &order.front() ? " ORDER BY " : ", ") + c + (lastFirst ? " DESC" : "");
  if (lastFirst) sql += " LIMIT " + std::to_string(rows);
  return sql;
}

std::string RowNumberAfter(const std::string& table, const std::string& rowNumber) {
  return "SELECT " + rowNumber + " FROM " + table + " WHERE " + rowNumber + " >= ?1 ORDER BY " + rowNumber +
         " LIMIT 1 OFFSET ?2";
}

std::string RowNumberFromEnd(const std::string& table, const std::string& rowNumber) {
  return "SELECT " + rowNumber + " FROM " + table + " ORDER BY " + rowNumber + " DESC LIMIT 1 OFFSET ?1";
}

std::string RowsFrom(const std::string& table, const std::string& rowNumber) {
  return "SELECT *, " + rowNumber + " FROM " + table + " WHERE " + rowNumber + " >= ?1 ORDER BY " + rowNumber +
         " LIMIT ?2";
}

}  // namespace data::engine
