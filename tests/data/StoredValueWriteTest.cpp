// Values another program stored that this layer would refuse as new ones:
// writing back what a field holds is no change and is never refused, while
// any value that would change the row still goes through every check.
#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/ErrorOf.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::Value;
namespace EN = data::ErrorNumber;
using datatest::ErrorOf;

struct StoredCase {
  const char* name;
  const char* column;
  const char* storedSql;  // what the other program writes, as an SQL expression
  Value changed;          // a value that differs from it and that the column refuses too
};

const StoredCase kStoredCases[] = {
    {"TextLongerThanTheField", "Username", "printf('%.60c', 'x')", Value::Text(std::string(61, 'x'))},
    {"TextWithNul", "Ime", "CAST(X'410042' AS TEXT)", Value::Text(std::string("A\0C", 3))},
    {"TextThatIsNotUtf8", "Ime", "CAST(X'41FF42' AS TEXT)", Value::Text("A\xFF" "C")},
    {"DateThatIsNoDay", "DatumRodjenja", "'1990-02-30'", Value::Text("1990-02-31")},
};

void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }

class StoredValueWrite : public ::testing::TestWithParam<StoredCase> {
 protected:
  void SetUp() override {
    data::SetCurrentTextForm(data::TextForm::C());
    db_.Exec(std::string("UPDATE tbl_Korisnici SET ") + GetParam().column + " = " + GetParam().storedSql);
    connection_ = db_.Connect();
    rs_ = db_.OpenClient(connection_);
  }
  // The column's bytes as the file holds them.
  std::string StoredHex() const {
    return db_.Scalar(std::string("SELECT typeof(") + GetParam().column + ") || ':' || hex(" + GetParam().column +
                      ") FROM tbl_Korisnici");
  }
  datatest::TestDatabase db_{1};
  std::shared_ptr<data::Connection> connection_;
  std::unique_ptr<data::Recordset> rs_;
};

TEST_P(StoredValueWrite, WritingBackWhatIsStoredIsNoChange) {
  const std::string before = StoredHex();
  data::Field field = rs_->Fields(GetParam().column);
  const Value stored = field.GetValue();
  EXPECT_EQ(ErrorOf([&] { field.SetValue(stored); }), 0);
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  EXPECT_EQ(field.GetValue(), stored);
  // A value the field holds again after a change takes the change back.
  EXPECT_EQ(ErrorOf([&] { field.SetValue(Value::Null()); }), 0);
  EXPECT_EQ(ErrorOf([&] { field.SetValue(stored); }), 0);
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  rs_->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(StoredHex(), before);
}

TEST_P(StoredValueWrite, AValueThatWouldChangeTheRowIsStillRefused) {
  const std::string before = StoredHex();
  data::Field field = rs_->Fields(GetParam().column);
  const Value stored = field.GetValue();
  EXPECT_EQ(ErrorOf([&] { field.SetValue(GetParam().changed); }), EN::MultipleStepErrors);
  EXPECT_EQ(field.GetValue(), stored);
  EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
  rs_->UpdateBatch(data::adAffectAll);
  EXPECT_EQ(StoredHex(), before);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, StoredValueWrite, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
