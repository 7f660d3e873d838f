// Values a field refuses: the message about a huge one stays short, numbers
// that are not finite are refused in every writing, and a date whatever its
// year can be written into a message.

#include <climits>
#include <limits>

#include <gtest/gtest.h>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "tests/data/TestDatabase.h"

namespace {

using data::RuntimeError;
using data::Value;
namespace EN = data::ErrorNumber;
using datatest::TestDatabase;

// This is 104,857,600 bytes, the number the expected messages below spell out; changing it means
// changing them too.
constexpr std::size_t kHuge = 100u * 1024u * 1024u;

class RefusedValue : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set again before each test, because the test of dates leaves another date order behind.
    data::SetCurrentTextForm(data::TextForm::C());
    // Every column starts with a value, so a refused write that emptied the field would be
    // noticed.
    db_.Exec("CREATE TABLE v (id INTEGER PRIMARY KEY, ime VARCHAR(50), broj INTEGER, iznos DOUBLE, datum DATE); "
             "INSERT INTO v VALUES (1, 'staro', 5, 2.5, '2001-02-03')");
    rs_ = db_.OpenClient(connection_, "SELECT * FROM v");
  }
  // The refusal's description; fails the test when the value is taken, or the field changed.
  std::string Refusal(const char* column, const Value& value) {
    const Value before = rs_->Fields(column).GetValue();
    std::string description;
    try {
      rs_->Fields(column).SetValue(value);
      ADD_FAILURE() << "the value was taken";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.Number(), EN::MultipleStepErrors);
      description = e.Description();
    }
    EXPECT_TRUE(rs_->Fields(column).GetValue() == before) << "the field keeps its value";
    // A refused value must not mark the row as changed either. For this reason Refusal cannot be
    // called after a value was taken in the same test, unless the change has been sent or undone.
    EXPECT_EQ(rs_->Status(), data::adRecUnmodified);
    return description;
  }
  TestDatabase db_{1};
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
  std::unique_ptr<data::Recordset> rs_;
};

// The text is given as a function, not as a string, so that each 100 MB is built when its case
// runs and they are not all held at once.
struct HugeCase {
  const char* name;
  const char* column;
  std::string (*make)();
  const char* length;  // as the message gives it
};

// The length is counted in characters where the text is valid UTF-8: ž takes two bytes, so
// 104857600 bytes are 52428800 characters. The byte FF occurs nowhere in UTF-8, so the last text
// has no characters to count and its length is given in bytes.
const HugeCase kHugeCases[] = {
    {"100 MB of letters into a text of 50", "ime", [] { return std::string(kHuge, 'a'); }, "104857600 characters"},
    {"100 MB of two-byte letters into a text of 50", "ime",
     [] {
       std::string s;
       s.reserve(kHuge);
       while (s.size() < kHuge) s += "\xC5\xBE";  // ž
       return s;
     },
     "52428800 characters"},
    {"100 MB of digits into a whole number", "broj", [] { return std::string(kHuge, '7'); }, "104857600 characters"},
    {"100 MB of digits into a date", "datum", [] { return std::string(kHuge, '1'); }, "104857600 characters"},
    {"100 MB that is not UTF-8", "ime", [] { return std::string(kHuge, '\xFF'); }, "104857600 bytes"},
};

TEST_F(RefusedValue, AHugeValueIsQuotedByItsBeginningAndItsLength) {
  for (const HugeCase& k : kHugeCases) {
    SCOPED_TRACE(k.name);
    const std::string description = Refusal(k.column, Value::Text(k.make()));
    // The description is cut in the failure output as well; otherwise a message quoting the whole
    // value would put 100 MB into the test's log.
    EXPECT_LT(description.size(), 400u) << description.substr(0, 400);
    EXPECT_NE(description.find(k.length), std::string::npos) << description.substr(0, 400);
    EXPECT_NE(description.find(std::string("\"") + k.column + "\""), std::string::npos) << description.substr(0, 400);
  }
}

// The counterpart to the huge values: 60 letters are no whole number, and they must appear
// complete between quotes, without being cut.
TEST_F(RefusedValue, AShortValueIsQuotedWhole) {
  const std::string sixty(60, 'z');
  EXPECT_NE(Refusal("broj", Value::Text(sixty)).find("\"" + sixty + "\""), std::string::npos);
}

TEST_F(RefusedValue, NumbersThatAreNotFiniteAreRefusedInEveryWriting) {
  // The words are tried in several spellings and signs. 1e309 is written as an ordinary number but
  // exceeds the largest double, about 1.8e308, and would turn into infinity.
  for (const char* text : {"inf", "-inf", "+inf", "INF", "infinity", "-Infinity", "nan", "-nan", "1e309", "-1e309"}) {
    for (const char* column : {"iznos", "broj"}) {
      SCOPED_TRACE(std::string(text) + " into " + column);
      Refusal(column, Value::Text(text));
      // The conversion must give nothing by itself, so that the refusal does not depend on the
      // field alone.
      EXPECT_FALSE(data::FromText(text, Value::Kind::Double));
    }
  }
  for (double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                   std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(d);
    Refusal("iznos", Value::Double(d));
  }
  // This comes last because a taken value changes the row, and Refusal expects an unmodified one.
  rs_->Fields("iznos").SetValue(Value::Text("1e308"));
  EXPECT_EQ(rs_->Fields("iznos").GetValue().AsDouble(), 1e308) << "the largest finite numbers are taken";
}

TEST_F(RefusedValue, ADateOfAnyYearIsWrittenIntoTheMessage) {
  using Order = data::TextForm::DateOrder;
  struct YearCase {
    int year;
    const char* written;
  };
  // Years are padded to four places with the sign counted among them, so -1 gives "-001" and 0
  // gives "0000". Longer years are written whole, down to INT_MIN, whose positive counterpart does
  // not fit an int.
  for (const YearCase& y : {YearCase{INT_MIN, "-2147483648"}, YearCase{INT_MAX, "2147483647"}, YearCase{-1, "-001"},
                            YearCase{0, "0000"}, YearCase{10000, "10000"}}) {
    for (Order order : {Order::YearMonthDay, Order::DayMonthYear, Order::MonthDayYear}) {
      SCOPED_TRACE(std::to_string(y.year) + " in order " + std::to_string(static_cast<int>(order)));
      data::TextForm form = data::TextForm::C();
      form.dateOrder = order;
      // The form has to be current before ToText and Refusal run, since neither is handed one.
      // Each order puts the year in a different place, and it must be readable in each.
      data::SetCurrentTextForm(form);
      const Value date = Value::Date(data::DateTime{y.year, 1, 2, 0, 0, 0});
      EXPECT_NE(data::ToText(date).find(y.written), std::string::npos) << data::ToText(date);
      const std::string description = Refusal("datum", date);
      EXPECT_NE(description.find(y.written), std::string::npos) << description;
      EXPECT_NE(description.find("no such day"), std::string::npos) << description;
    }
  }
}

}  // namespace
