// The sample is written twice, once for the file (db1.sql) and once for the
// server (db1.postgres.sql). Both must give the learner the same database:
// the same objects, columns and rows as the program reads them, and the
// same rules.

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/engines/Backend.h"

namespace {

using enginetest::Engine;

// Every column's name, type and size, then every row's values, in the
// order the object gives them (a table by its key).
std::vector<std::string> AsTheProgramReadsIt(const enginetest::Backend& db, const std::string& query) {
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection, query);
  std::vector<std::string> lines;
  std::string columns;
  for (long c = 0; c < rs->Fields().Count(); ++c) {
    const data::Field f = rs->Fields(c);
    columns += f.Name() + " " + std::to_string(f.Type()) + "(" + std::to_string(f.DefinedSize()) + ") ";
  }
  lines.push_back(columns);
  for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
    std::string row;
    for (long c = 0; c < rs->Fields().Count(); ++c) row += data::ToText(rs->Fields(c).GetValue(), data::TextForm::C()) + "|";
    lines.push_back(row);
  }
  return lines;
}

class SampleScripts : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    file_ = enginetest::SampleOn(Engine::File);
    server_ = enginetest::SampleOn(Engine::Server);
  }
  std::unique_ptr<enginetest::Backend> file_, server_;
};

TEST_F(SampleScripts, HoldTheSameObjectsColumnsAndRows) {
  for (const char* query : {"SELECT * FROM tbl_Korisnici ORDER BY \"UserID\"", "SELECT * FROM tbl_Tekstovi ORDER BY \"TekstID\"",
                            "SELECT * FROM qry_Korisnici", "SELECT * FROM qry_Tekstovi"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(AsTheProgramReadsIt(*file_, query), AsTheProgramReadsIt(*server_, query));
  }
}

// The rules the chapters meet, as a learner's send meets them: a new user
// takes the next key, a user needs a name, a text belongs to a user that
// exists, and a user's texts go with the user.
TEST_F(SampleScripts, KeepTheSameRules) {
  using data::Value;
  const struct {
    const char* what;
    const char* table;
    std::vector<std::pair<const char*, Value>> newRow;  // none: the row with key 2 is deleted
    const char* check;
    const char* expected;
  } cases[] = {
      {"a new user takes the next key", "tbl_Korisnici", {{"Username", Value::Text("novi")}},
       "SELECT max(\"UserID\") FROM tbl_Korisnici", "done, 13"},
      {"an empty user name is refused", "tbl_Korisnici", {{"Username", Value::Text("")}},
       "SELECT count(*) FROM tbl_Korisnici", "refused, 13"},
      {"a missing user name is refused", "tbl_Korisnici", {{"Ime", Value::Text("x")}},
       "SELECT count(*) FROM tbl_Korisnici", "refused, 13"},
      {"a text of no user is refused", "tbl_Tekstovi", {{"UserID", Value::Integer(99)}, {"Naslov", Value::Text("x")}},
       "SELECT count(*) FROM tbl_Tekstovi", "refused, 5"},
      {"a user's texts go with the user", "tbl_Korisnici", {}, "SELECT count(*) FROM tbl_Tekstovi", "done, 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto outcome = [&](const enginetest::Backend& db) {
      auto connection = db.Connect();
      auto rs = db.OpenClient(connection, std::string("SELECT * FROM ") + c.table);
      if (c.newRow.empty()) {
        for (rs->MoveFirst(); rs->Fields(0).GetValue().AsInteger() != 2; rs->MoveNext()) {
        }
        rs->Delete();
      } else {
        rs->AddNew();
        for (const auto& [column, value] : c.newRow) rs->Fields(column).SetValue(value);
      }
      try {
        rs->UpdateBatch();
      } catch (const data::RuntimeError&) {
        return "refused, " + db.Scalar(c.check);
      }
      return "done, " + db.Scalar(c.check);
    };
    EXPECT_EQ(outcome(*file_), c.expected);
    EXPECT_EQ(outcome(*server_), c.expected);
  }
}

}  // namespace
