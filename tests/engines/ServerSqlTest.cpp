// The SQL text the server is given: the layer's parameters numbered as the
// server numbers them, statements split where the server would end them, and
// the statements of a send in the server's words, for tables as the server
// itself describes them.
#include <gtest/gtest.h>

#include "data/connection/Query.h"
#include "data/engine/postgres/PostgresDatabase.h"
#include "data/engine/postgres/PostgresSql.h"
#include "tests/engines/Backend.h"

namespace {

namespace pg = data::engine::postgres;

TEST(ServerSql, ParametersAreNumberedOutsideQuotesAndCommentsOnly) {
  const struct {
    const char* sql;
    const char* numbered;
    int parameters;
  } cases[] = {
      {"SELECT ?1, ?2", "SELECT $1, $2", 2},
      {"SELECT ?, ?", "SELECT $1, $2", 2},
      {"SELECT ?3, ?", "SELECT $3, $4", 4},
      {"SELECT '?1', \"a?\" FROM t WHERE x = ?1", "SELECT '?1', \"a?\" FROM t WHERE x = $1", 1},
      {"SELECT 'it''s ?' -- what ?\n, ?2 /* ?1 */", "SELECT 'it''s ?' -- what ?\n, $2 /* ?1 */", 2},
      {"SELECT $$ ? $$, $tag$ ?1 $tag$, ?1", "SELECT $$ ? $$, $tag$ ?1 $tag$, $1", 1},
      {"SELECT 1", "SELECT 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    int parameters = -1;
    EXPECT_EQ(pg::NumberedParameters(c.sql, parameters), c.numbered);
    EXPECT_EQ(parameters, c.parameters);
  }
}

TEST(ServerSql, AStatementEndsAtTheFirstSemicolonOutsideQuotes) {
  std::string_view rest;
  EXPECT_EQ(pg::FirstStatement("SELECT ';' AS a; SELECT 2", &rest), "SELECT ';' AS a");
  EXPECT_EQ(rest, " SELECT 2");
  EXPECT_EQ(pg::FirstStatement("SELECT 1 -- ; no\n", &rest), "SELECT 1 -- ; no\n");
  EXPECT_EQ(rest, "");
  EXPECT_TRUE(pg::HoldsNoStatement("  -- only a comment\n /* and ; another */ "));
  EXPECT_FALSE(pg::HoldsNoStatement(" 'text' "));
}

TEST(ServerSql, OnlyStatementsThatChangeNothingReadOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"SELECT * FROM tbl_Korisnici", true},
      {"  (SELECT 1)", true},
      {"WITH a AS (SELECT 1) SELECT * FROM a", true},
      {"WITH a AS (DELETE FROM t RETURNING *) SELECT * FROM a", false},
      {"SELECT * INTO copy FROM t", false},
      {"SELECT 'into' FROM t", true},
      {"UPDATE t SET a = 1", false},
      {"VALUES (1)", true},
  };
  for (const auto& [sql, readsOnly] : cases) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(pg::ReadsOnly(sql), readsOnly);
  }
}

data::engine::TableShape ServerShape() {
  data::engine::TableShape shape{"tbl_korisnici", {{"UserID", "UserID", true}, {"Ime", "Ime", true}}, {0}};
  return shape;
}

std::string Sql(data::engine::SendStatement kind, const data::engine::TableShape& shape,
                const data::engine::Columns& columns = {}) {
  return data::engine::postgres::PostgresDatabase::StatementText(kind, shape, columns);
}

TEST(ServerSql, ASendFindsRowsByTheirKeyAndComparesValuesNullSafely) {
  using K = data::engine::SendStatement;
  const data::engine::TableShape shape = ServerShape();
  EXPECT_EQ(Sql(K::Update, shape, {1}),
            "UPDATE \"tbl_korisnici\" SET \"Ime\" = ?1 WHERE \"UserID\" = ?2 AND \"Ime\" IS NOT DISTINCT FROM ?3");
  EXPECT_EQ(Sql(K::Delete, shape), "DELETE FROM \"tbl_korisnici\" WHERE \"UserID\" = ?1 AND \"Ime\" IS NOT DISTINCT FROM ?2");
  EXPECT_EQ(Sql(K::Insert, shape, {1}), "INSERT INTO \"tbl_korisnici\" (\"Ime\") VALUES (?1) RETURNING \"UserID\"");
  EXPECT_EQ(Sql(K::Insert, shape), "INSERT INTO \"tbl_korisnici\" DEFAULT VALUES RETURNING \"UserID\"");
  EXPECT_EQ(Sql(K::ReadByRowIdentity, shape), "SELECT \"UserID\", \"Ime\" FROM \"tbl_korisnici\" WHERE \"UserID\" = ?1");
}

// A column whose collation takes different text for equal is compared once
// more under "C", the server's byte-for-byte collation.
TEST(ServerSql, AColumnThatDoesNotCompareExactlyIsComparedOnceMoreByteForByte) {
  using K = data::engine::SendStatement;
  data::engine::TableShape shape = ServerShape();
  shape.columns[1].comparesExactly = false;
  EXPECT_EQ(Sql(K::Update, shape, {1}),
            "UPDATE \"tbl_korisnici\" SET \"Ime\" = ?1 WHERE \"UserID\" = ?2 AND \"Ime\" IS NOT DISTINCT FROM ?3 AND "
            "\"Ime\" COLLATE \"C\" IS NOT DISTINCT FROM ?3");
}

// Sends on the server's own description of a table: which columns compare
// exactly and how the engine words its comparisons, as the engine says.
class ServerSend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    db_ = enginetest::SampleOn(enginetest::Engine::Server);
    connection_ = db_->Connect();
  }
  data::QueryShape ShapeOf(const std::string& sql) { return *data::PrepareQuery(*connection_, sql).shape; }

  std::unique_ptr<enginetest::Backend> db_;
  std::shared_ptr<data::Connection> connection_;
};

// The shape the server describes gives the statement written above.
TEST_F(ServerSend, FindsRowsByTheirKeyAndComparesValuesNullSafely) {
  const data::QueryShape shape = ShapeOf("SELECT \"UserID\", \"Ime\" FROM tbl_Korisnici");
  ASSERT_TRUE(shape.Updatable()) << shape.whyReadOnly;
  ASSERT_TRUE(shape.columns[1].comparesExactly) << "the sample's text columns compare byte for byte";
  EXPECT_EQ(connection_->Engine().StatementFor(data::engine::SendStatement::Update, shape.tableShape, {1}),
            "UPDATE \"tbl_korisnici\" SET \"Ime\" = ?1 WHERE \"UserID\" = ?2 AND \"Ime\" IS NOT DISTINCT FROM ?3");
}

// A collation that takes "Ana" and "ANA" as equal: the engine must not say
// that such a column compares exactly, or another writer's change of case
// would pass for the value read.
TEST_F(ServerSend, AColumnUnderACollationThatTakesDifferentTextAsEqualIsNotExact) {
  db_->Exec("CREATE COLLATION bez_velicine (provider = icu, locale = 'und-u-ks-level2', deterministic = false);"
            "CREATE TABLE imena (\"ID\" integer PRIMARY KEY, \"Ime\" text COLLATE bez_velicine, \"Tacno\" text)");
  const data::QueryShape shape = ShapeOf("SELECT \"ID\", \"Ime\", \"Tacno\" FROM imena");
  ASSERT_EQ(shape.columns.size(), 3u);
  EXPECT_FALSE(shape.columns[1].comparesExactly);
  EXPECT_TRUE(shape.columns[2].comparesExactly);
}

}  // namespace
