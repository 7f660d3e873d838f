// A statement as the trace shows it: each bound value written in place.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "data/trace/SqlWithLiterals.h"

namespace {

using data::Value;

// One statement to render: `sql` with its marks, the values in binding order and the exact text
// expected. The first value answers mark number 1, so a mark whose number is above the count of
// values has nothing to show.
struct LiteralCase {
  const char* name;
  const char* sql;
  std::vector<Value> values;
  const char* shown;
};

// A bare mark takes the number after the highest seen so far: in "VALUES (?2, ?)" with 1, 2 and 3
// bound, ?2 shows 2, the bare mark becomes number 3 and shows 3, and the value 1 is not shown. A
// numbered mark without a value still counts: in "VALUES (?1, ?2, ?)" with one value, the last
// mark is number 3, so it stays as written like ?2. Text put in place of a mark is output, not
// input, so a bound "?2" must not turn into the second value.
const LiteralCase kCases[] = {
    {"text with an inner quote", "UPDATE t SET Ime = ?1 WHERE id = ?2", {Value::Text("O'Brien"), Value::Integer(7)},
     "UPDATE t SET Ime = 'O''Brien' WHERE id = 7"},
    {"letters of the language", "INSERT INTO t VALUES (?1)", {Value::Text("čćšžđ ČĆŠŽĐ")},
     "INSERT INTO t VALUES ('čćšžđ ČĆŠŽĐ')"},
    {"null and empty", "UPDATE t SET a = ?1, b = ?2", {Value::Null(), Value()}, "UPDATE t SET a = NULL, b = NULL"},
    {"a date as the file holds it", "UPDATE t SET d = ?", {Value::Date({1987, 5, 20})}, "UPDATE t SET d = '1987-05-20'"},
    {"a date with its time", "UPDATE t SET d = ?", {Value::Date({2001, 12, 3, 14, 5, 9})},
     "UPDATE t SET d = '2001-12-03 14:05:09'"},
    {"reals in their fewest digits", "VALUES (?, ?, ?)", {Value::Double(0.1), Value::Double(2.0), Value::Double(-1.5e300)},
     "VALUES (0.1, 2.0, -1.5e+300)"},
    {"yes and no", "VALUES (?, ?)", {Value::Boolean(true), Value::Boolean(false)}, "VALUES (TRUE, FALSE)"},
    {"negative and large integers", "VALUES (?, ?)", {Value::Integer(-42), Value::Integer(std::numeric_limits<std::int64_t>::min())},
     "VALUES (-42, -9223372036854775808)"},
    {"a mark inside quoted text stays", "SELECT '?' || ?1 FROM t WHERE x = 'it''s ?'", {Value::Text("a")},
     "SELECT '?' || 'a' FROM t WHERE x = 'it''s ?'"},
    {"a mark inside quoted names stays", "SELECT \"a?\", [b?], `c?` FROM t WHERE v = ?", {Value::Integer(1)},
     "SELECT \"a?\", [b?], `c?` FROM t WHERE v = 1"},
    {"a mark inside comments stays", "SELECT ? -- why?\n/* or ? */ , ?", {Value::Integer(1), Value::Integer(2)},
     "SELECT 1 -- why?\n/* or ? */ , 2"},
    {"numbered marks in any order, used twice", "WHERE a = ?2 AND b = ?1 OR a = ?2", {Value::Integer(1), Value::Integer(2)},
     "WHERE a = 2 AND b = 1 OR a = 2"},
    {"a bare mark follows the highest number", "VALUES (?2, ?)", {Value::Integer(1), Value::Integer(2), Value::Integer(3)},
     "VALUES (2, 3)"},
    {"a mark with no value stays as written", "VALUES (?1, ?2, ?)", {Value::Integer(1)}, "VALUES (1, ?2, ?)"},
    {"a quote left open", "SELECT 'abc ?", {Value::Integer(1)}, "SELECT 'abc ?"},
    {"a value holding a mark is not read again", "VALUES (?1, ?2)", {Value::Text("?2"), Value::Text("x")},
     "VALUES ('?2', 'x')"},
    {"the server's numbered marks", "UPDATE t SET a = $1 WHERE id = $2 AND b = '$1'", {Value::Text("x"), Value::Integer(7)},
     "UPDATE t SET a = 'x' WHERE id = 7 AND b = '$1'"},
    {"a mark inside the server's dollar quotes stays", "SELECT $$ $1 ? $$, $tag$ ?1 $tag$, $1", {Value::Integer(5)},
     "SELECT $$ $1 ? $$, $tag$ ?1 $tag$, 5"},
};

TEST(SqlWithLiterals, WritesEachBoundValueInPlace) {
  for (const LiteralCase& c : kCases) {
    // The name goes into the failure message, since one loop runs the whole table and a mismatch
    // does not stop the cases after it.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(data::trace::SqlWithLiterals(c.sql, c.values), c.shown);
  }
}

}  // namespace
