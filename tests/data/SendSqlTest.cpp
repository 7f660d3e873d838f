// The statements of a send as the file's engine writes them, compared as
// text, and a send through a table wider than one word of column marks.

#include <gtest/gtest.h>

#include <string>

#include "data/changes/ColumnMask.h"
#include "data/recordset/Recordset.h"
#include "data/engine/sqlite/SqliteDatabase.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::ColumnMask;
using data::engine::SendStatement;
using data::engine::TableShape;

// The key lists positions in columns, counted from 0, and not names: {0, 1} over a, b, v makes a
// and b the key. Each name is given twice, and no column is marked as comparing exactly.
TableShape Shape(const std::string& table, std::initializer_list<const char*> columns, std::vector<int> key) {
  TableShape shape{table, {}, std::move(key)};
  for (const char* c : columns) shape.columns.push_back({c, c, false});
  return shape;
}

// The first argument is the width of the mask, and the positions in set count from 0, so each must
// be below it. The order in which they are listed makes no difference.
ColumnMask Mask(std::size_t columns, std::initializer_list<std::size_t> set) {
  ColumnMask mask(columns);
  for (std::size_t c : set) mask.Set(c);
  return mask;
}

const TableShape kUsers = Shape("tbl_Korisnici", {"UserID", "Ime", "Telefon"}, {0});
const TableShape kTwoPartKey = Shape("t", {"a", "b", "v"}, {0, 1});
// Both names hold a double quote, which SQL writes twice inside a quoted name: x"y becomes "x""y".
const TableShape kQuoted = Shape("od \"nas\"", {"id", "x\"y"}, {0});

// Works on a copy, so kUsers stays unmarked for the other cases. A marked column gets one
// comparison in the WHERE, and the added COLLATE BINARY one is left out.
TableShape ComparingExactly(TableShape shape, std::initializer_list<std::size_t> columns) {
  for (std::size_t c : columns) shape.columns[c].comparesExactly = true;
  return shape;
}

// Needs no open database, since the text depends on the arguments alone. The columns are positions
// in the shape, and rows is given only for a grouped update, where it sets how many groups of
// values are listed.
std::string Sql(SendStatement kind, const TableShape& shape, data::engine::Columns columns = {}, std::size_t rows = 1) {
  return data::engine::sqlite::SqliteDatabase::StatementText(kind, shape, columns, rows);
}

// The name also becomes part of the gtest name, so it may hold only letters, digits and
// underscores.
struct SqlCase {
  const char* name;
  std::string sql;
  const char* expected;
};

class SendSql : public ::testing::TestWithParam<SqlCase> {};

TEST_P(SendSql, WritesTheStatement) { EXPECT_EQ(GetParam().sql, GetParam().expected); }

// IS also matches NULL with NULL, where = would not. A numbered parameter may appear twice and is
// bound once. For columns {1, 2} of kUsers, ?1 and ?2 are the new values, ?3 the key, ?4 and ?5
// the values as read. A grouped update puts the key first in each row: 1 + 2 + 2 = 5 parameters,
// so two rows reach ?10. SQLite itself names the columns of VALUES column1, column2 and so on. The
// alias changes to sent_rows for table Sent because names differing only in case are the same to
// SQLite.
INSTANTIATE_TEST_SUITE_P(
    Statements, SendSql,
    ::testing::Values(
        SqlCase{"UpdateOfOneColumnChecksTheKeyAndThatColumnAsRead", Sql(SendStatement::Update, kUsers, {2}),
                "UPDATE \"tbl_Korisnici\" SET \"Telefon\" = ?1 WHERE \"UserID\" IS ?2 AND \"UserID\" COLLATE BINARY IS ?2"
                " AND \"Telefon\" IS ?3 AND \"Telefon\" COLLATE BINARY IS ?3"},
        SqlCase{"UpdateOfTwoColumnsNumbersTheValuesNowFirst", Sql(SendStatement::Update, kUsers, {1, 2}),
                "UPDATE \"tbl_Korisnici\" SET \"Ime\" = ?1, \"Telefon\" = ?2 WHERE \"UserID\" IS ?3 AND \"UserID\" "
                "COLLATE BINARY IS ?3 AND \"Ime\" IS ?4 AND \"Ime\" COLLATE BINARY IS ?4 AND \"Telefon\" IS ?5 AND "
                "\"Telefon\" COLLATE BINARY IS ?5"},
        SqlCase{"UpdateWithATwoPartKey", Sql(SendStatement::Update, kTwoPartKey, {2}),
                "UPDATE \"t\" SET \"v\" = ?1 WHERE \"a\" IS ?2 AND \"a\" COLLATE BINARY IS ?2 AND \"b\" IS ?3 AND \"b\" "
                "COLLATE BINARY IS ?3 AND \"v\" IS ?4 AND \"v\" COLLATE BINARY IS ?4"},
        SqlCase{"DeleteChecksEveryColumnAsRead", Sql(SendStatement::Delete, kUsers),
                "DELETE FROM \"tbl_Korisnici\" WHERE \"UserID\" IS ?1 AND \"UserID\" COLLATE BINARY IS ?1 AND \"Ime\" "
                "IS ?2 AND \"Ime\" COLLATE BINARY IS ?2 AND \"Telefon\" IS ?3 AND \"Telefon\" COLLATE BINARY IS ?3"},
        SqlCase{"InsertNamesOnlyTheColumnsGiven", Sql(SendStatement::Insert, kUsers, {1, 2}),
                "INSERT INTO \"tbl_Korisnici\" (\"Ime\", \"Telefon\") VALUES (?1, ?2)"},
        SqlCase{"InsertOfNothingTakesEveryDefault", Sql(SendStatement::Insert, kUsers),
                "INSERT INTO \"tbl_Korisnici\" DEFAULT VALUES"},
        SqlCase{"ReadBackByTheKeyGiven", Sql(SendStatement::ReadByKey, kTwoPartKey),
                "SELECT \"a\", \"b\", \"v\" FROM \"t\" WHERE \"a\" IS ?1 AND \"a\" COLLATE BINARY IS ?1 AND \"b\" IS ?2 "
                "AND \"b\" COLLATE BINARY IS ?2"},
        SqlCase{"ReadBackByTheRowTheDatabaseAssigned", Sql(SendStatement::ReadByRowIdentity, kUsers),
                "SELECT \"UserID\", \"Ime\", \"Telefon\" FROM \"tbl_Korisnici\" WHERE _rowid_ = ?1"},
        SqlCase{"ColumnsThatCompareByteForByteAreComparedOnce",
                Sql(SendStatement::Update, ComparingExactly(kUsers, {0}), {1, 2}),
                "UPDATE \"tbl_Korisnici\" SET \"Ime\" = ?1, \"Telefon\" = ?2 WHERE \"UserID\" IS ?3 AND \"Ime\" IS ?4 "
                "AND \"Ime\" COLLATE BINARY IS ?4 AND \"Telefon\" IS ?5 AND \"Telefon\" COLLATE BINARY IS ?5"},
        SqlCase{"GroupedUpdateGivesEachRowItsKeyValuesNowAndValuesAsReadAndReturnsTheKeysItChanged",
                Sql(SendStatement::GroupedUpdate, ComparingExactly(kUsers, {0}), {1, 2}, 2),
                "UPDATE \"tbl_Korisnici\" SET \"Ime\" = \"sent\".\"column2\", \"Telefon\" = \"sent\".\"column3\" FROM "
                "(VALUES (?1, ?2, ?3, ?4, ?5), (?6, ?7, ?8, ?9, ?10)) AS \"sent\" WHERE \"tbl_Korisnici\".\"UserID\" = "
                "\"sent\".\"column1\" AND \"tbl_Korisnici\".\"Ime\" IS \"sent\".\"column4\" AND \"tbl_Korisnici\".\"Ime\" "
                "COLLATE BINARY IS \"sent\".\"column4\" AND \"tbl_Korisnici\".\"Telefon\" IS \"sent\".\"column5\" AND "
                "\"tbl_Korisnici\".\"Telefon\" COLLATE BINARY IS \"sent\".\"column5\" RETURNING \"UserID\""},
        SqlCase{"AGroupOfATableNamedAsItsValuesWouldBeNamesThemOtherwise",
                Sql(SendStatement::GroupedUpdate, ComparingExactly(Shape("Sent", {"id", "v"}, {0}), {0, 1}), {1}, 1),
                "UPDATE \"Sent\" SET \"v\" = \"sent_rows\".\"column2\" FROM (VALUES (?1, ?2, ?3)) AS \"sent_rows\" WHERE "
                "\"Sent\".\"id\" = \"sent_rows\".\"column1\" AND \"Sent\".\"v\" IS \"sent_rows\".\"column3\" RETURNING \"id\""},
        SqlCase{"QuotesInNamesAreDoubled", Sql(SendStatement::Update, kQuoted, {1}),
                "UPDATE \"od \"\"nas\"\"\" SET \"x\"\"y\" = ?1 WHERE \"id\" IS ?2 AND \"id\" COLLATE BINARY IS ?2 AND "
                "\"x\"\"y\" IS ?3 AND \"x\"\"y\" COLLATE BINARY IS ?3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColumnMask, TellsColumnsApartBeyondTheFirstWord) {
  // With 64 marks to a word, 130 columns take three words: 0 to 63, 64 to 127, and 128 and 129.
  // Mask b differs from a only in the last word, and c only within the second.
  ColumnMask a = Mask(130, {1, 64, 129}), b = Mask(130, {1, 64}), c = Mask(130, {1, 65, 129});
  EXPECT_TRUE(a.Has(129) && a.Has(64) && !a.Has(65));
  EXPECT_FALSE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a == Mask(130, {129, 64, 1}));
  EXPECT_TRUE(Mask(130, {100}).Any());
  EXPECT_FALSE(Mask(130, {}).Any());
  EXPECT_EQ(a.Count(), 3u);
  EXPECT_EQ(Mask(130, {}).Count(), 0u);
  std::vector<std::size_t> visited;
  // Set out of order and on both sides of each word's edge, so a slip at 63 and 64 or at 127 and
  // 128 would show.
  Mask(130, {129, 0, 63, 64, 127, 128}).ForEach([&](std::size_t c) { visited.push_back(c); });
  EXPECT_EQ(visited, (std::vector<std::size_t>{0, 63, 64, 127, 128, 129})) << "every column once, in order";
  // The two marks lie in different words, and both must be gone before Any turns false.
  ColumnMask cleared = Mask(130, {5, 70});
  cleared.Clear(5);
  cleared.Clear(70);
  EXPECT_FALSE(cleared.Any());
  ColumnMask every(130);
  for (std::size_t column = 0; column < 130; ++column) every.Set(column);
  EXPECT_EQ(every.Count(), 130u);
  // Copies keep the words beyond the first, into a mask of one word or of as many.
  ColumnMask copied(a), narrow(3), same(130);
  narrow = a;
  same = c;
  // Assigned over c on purpose: c has 129 and b does not, so a word left from the earlier copy
  // would show in Has(129) below.
  same = b;
  EXPECT_TRUE(copied == a && narrow == a && same == b);
  EXPECT_TRUE(narrow.Has(129) && !same.Has(129));
}

// Rows that change different columns past the 64th each get a statement of
// their own: a mark lost in the second word would send one row's change to
// another column, or the wrong row's statement.
TEST(WideTableSend, EachRowChangesExactlyItsOwnColumns) {
  // The id is column 0, so c1 to c69 sit at positions 1 to 69, and c66 and c69 fall in the second
  // word of marks.
  constexpr int kColumns = 70;
  datatest::TestDatabase db(1);
  std::string create = "CREATE TABLE w (id INTEGER PRIMARY KEY";
  for (int c = 1; c < kColumns; ++c) create += ", c" + std::to_string(c) + " TEXT";
  db.Exec(create + ")");
  db.Exec("INSERT INTO w (id) VALUES (1), (2), (3)");
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection, "SELECT * FROM w");
  // Three rows with three different columns. A mark for c66 that lost its word would land at 66 -
  // 64 = 2, which is c2.
  const struct {
    long id;
    const char* column;
  } changes[] = {{1, "c66"}, {2, "c3"}, {3, "c69"}};
  for (const auto& change : changes) {
    // Relies on the rows coming back in the order of their ids: id 3 is two rows past the first.
    rs->Move(change.id - 1, data::adBookmarkFirst);
    // The value names its column, as in vc66, so a value that lands elsewhere can be told by its
    // text.
    rs->Fields(change.column).SetValue(data::Value::Text(std::string("v") + change.column));
  }
  // Sends all three rows in one call, so statements for different columns follow each other within
  // the same send.
  rs->UpdateBatch(data::adAffectAll);
  for (const auto& change : changes) {
    SCOPED_TRACE(change.column);
    // Joins c1 to c69 into one text. NULL joined to anything gives NULL, so coalesce turns each
    // empty column into ''. For id 1 the result is vc66 only if the other 68 columns hold nothing.
    std::string filled = "''";
    for (int c = 1; c < kColumns; ++c) filled += " || coalesce(c" + std::to_string(c) + ", '')";
    EXPECT_EQ(db.Scalar("SELECT " + filled + " FROM w WHERE id = " + std::to_string(change.id)),
              std::string("v") + change.column);
    // The joined text does not tell which column the value is in, so that column is read by itself
    // as well.
    EXPECT_EQ(db.Scalar(std::string("SELECT ") + change.column + " FROM w WHERE id = " + std::to_string(change.id)),
              std::string("v") + change.column);
  }
}

}  // namespace
