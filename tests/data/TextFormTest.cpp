/*
 * Checks how values become text and how text becomes values again under a TextForm, which sets the
 * date order and the separators. ToText is compared with fixed texts, then FromText must read back
 * what ToText wrote in three forms. Further tables give looser writings that are accepted and bad
 * ones that are refused with a reason. Most calls pass their form along; the last test covers the
 * calls that rely on the current form.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "data/values/TextForm.h"

namespace {

using data::DateTime;
using data::TextForm;
using data::Value;
using Order = TextForm::DateOrder;

TextForm Serbian() {
  TextForm f;
  f.dateOrder = Order::DayMonthYear;
  f.dateSeparator = '.';
  f.decimalSeparator = ',';
  return f;
}

// Sets no decimal separator, so numbers follow the default of TextForm; Serbian differs from it in
// both dates and numbers.
TextForm American() {
  TextForm f;
  f.dateOrder = Order::MonthDayYear;
  f.dateSeparator = '/';
  return f;
}

TEST(ToText, WritesEachKindInTheForm) {
  struct Case {
    Value value;
    TextForm form;
    const char* text;
  };
  // The lowest integer is written as a subtraction because its digits without the sign do not fit
  // a long long. A time is written only when it is not midnight: 7 February 1984 gives
  // "07.02.1984", while 31 December 2003 at 23:05:09 gets its time after a blank. Years are filled
  // to four digits, so year 33 becomes "0033".
  const Case cases[] = {
      {Value(), TextForm::C(), ""},
      {Value::Null(), Serbian(), ""},
      {Value::Integer(-9223372036854775807LL - 1), TextForm::C(), "-9223372036854775808"},
      {Value::Double(0.1), TextForm::C(), "0.1"},
      {Value::Double(-1234.5), Serbian(), "-1234,5"},
      {Value::Double(1e22), TextForm::C(), "1e+22"},
      {Value::Boolean(true), TextForm::C(), "True"},
      {Value::Boolean(false), TextForm::C(), "False"},
      {Value::Text("Đorđević"), TextForm::C(), "Đorđević"},
      {Value::Date({1984, 2, 7, 0, 0, 0}), Serbian(), "07.02.1984"},
      {Value::Date({1984, 2, 7, 0, 0, 0}), American(), "02/07/1984"},
      {Value::Date({1984, 2, 7, 0, 0, 0}), TextForm::C(), "1984-02-07"},
      {Value::Date({33, 2, 7, 0, 0, 0}), Serbian(), "07.02.0033"},
      {Value::Date({2003, 12, 31, 23, 5, 9}), Serbian(), "31.12.2003 23:05:09"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(data::ToText(k.value, k.form), k.text);
  }
}

TEST(FromText, ReadsBackExactlyWhatToTextWrote) {
  // The doubles are ones that lose something if too few digits are written: a third has no finite
  // binary or decimal form, 5e-324 is the smallest above zero, and max would overflow if rounded
  // up. The dates include the first and last day of the four-digit years and a leap day in 2000.
  // The blanks around a text must survive, although blanks around a number are ignored.
  const Value values[] = {
      Value::Integer(0), Value::Integer(42), Value::Integer(-9223372036854775807LL - 1),
      Value::Integer(9223372036854775807LL), Value::Double(0.1), Value::Double(1.0 / 3.0),
      Value::Double(-2.5e-300), Value::Double(123456789012345678.0), Value::Double(5e-324),
      Value::Double(std::numeric_limits<double>::max()), Value::Double(1e22), Value::Double(-0.0),
      Value::Boolean(true), Value::Boolean(false),
      Value::Date({1899, 12, 30, 0, 0, 0}), Value::Date({1, 1, 1, 0, 0, 0}), Value::Date({9999, 12, 31, 23, 59, 59}),
      Value::Date({2000, 2, 29, 0, 0, 0}), Value::Date({1950, 6, 1, 12, 0, 0}),
      Value::Text(""), Value::Text("  blanks kept  "), Value::Text("čćšžđ ČĆŠŽĐ"),
  };
  for (const TextForm& form : {TextForm::C(), Serbian(), American()}) {
    for (const Value& v : values) {
      const std::string text = data::ToText(v, form);
      SCOPED_TRACE(text);
      std::string problem;
      // The kind has to be passed, as the text alone does not tell it: "0" can be an integer or a
      // Boolean.
      auto back = data::FromText(text, v.kind(), form, &problem);
      ASSERT_TRUE(back) << problem;
      EXPECT_EQ(*back, v);
      // As doubles, -0.0 and 0.0 compare equal, so a lost minus sign would pass the check above;
      // the sign bit is compared on its own.
      if (v.kind() == Value::Kind::Double) {
        EXPECT_EQ(std::signbit(back->AsDouble()), std::signbit(v.AsDouble()));
      }
    }
  }
}

TEST(FromText, AcceptsTheOtherWritingsThatAreNotAmbiguous) {
  struct Case {
    const char* text;
    Value::Kind kind;
    Value expected;
  };
  // These are read in the Serbian form, so "7.2.1984" is 7 February, not 2 July. A date with the
  // year first is read as well, since its order is clear from the four digits in front. Seconds
  // left out count as zero: "8:30" is 8:30:00.
  const Case cases[] = {
      {" 42 ", Value::Kind::Integer, Value::Integer(42)},
      {"+7", Value::Kind::Integer, Value::Integer(7)},
      {"007", Value::Kind::Integer, Value::Integer(7)},
      {"2,5", Value::Kind::Double, Value::Double(2.5)},
      {"1e3", Value::Kind::Double, Value::Double(1000)},
      {"true", Value::Kind::Boolean, Value::Boolean(true)},
      {"0", Value::Kind::Boolean, Value::Boolean(false)},
      {"7.2.1984", Value::Kind::DateTime, Value::Date({1984, 2, 7, 0, 0, 0})},
      {"1984-02-07", Value::Kind::DateTime, Value::Date({1984, 2, 7, 0, 0, 0})},
      {"07.02.1984 8:30", Value::Kind::DateTime, Value::Date({1984, 2, 7, 8, 30, 0})},
      {"20.05.1987.", Value::Kind::DateTime, Value::Date({1987, 5, 20, 0, 0, 0})},
      {" 20.05.1987. ", Value::Kind::DateTime, Value::Date({1987, 5, 20, 0, 0, 0})},
      {"7.2.1984.", Value::Kind::DateTime, Value::Date({1984, 2, 7, 0, 0, 0})},
      {"20.05.1987. 14:30", Value::Kind::DateTime, Value::Date({1987, 5, 20, 14, 30, 0})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    auto v = data::FromText(k.text, k.kind, Serbian());
    // Stops the test here if nothing was read, because the next line looks inside the result.
    ASSERT_TRUE(v);
    EXPECT_EQ(*v, k.expected);
  }
}

TEST(FromText, RefusesTextThatIsNoSuchValueAndSaysWhy) {
  struct Case {
    const char* text;
    Value::Kind kind;
    const char* reason;  // a word of the reason given
  };
  // The form is again the Serbian one, so "1.5" fails as a number because the decimal separator is
  // a comma, and "07.13.2001" fails because 13 stands where the month goes. 1900 was no leap year,
  // being divisible by 100 but not by 400, so 29 February is refused there. "99999999999999999999"
  // is made of digits but lies above the 64-bit limit, and so gets another reason than "abc".
  const Case cases[] = {
      {"abc", Value::Kind::Integer, "whole number"},
      {"", Value::Kind::Integer, "whole number"},
      {"1.5", Value::Kind::Integer, "whole number"},
      {"99999999999999999999", Value::Kind::Integer, "too large"},
      {"1.5", Value::Kind::Double, "decimal separator"},
      {"1,5,0", Value::Kind::Double, "not a number"},
      {"nan", Value::Kind::Double, "not a number"},
      {"1e999", Value::Kind::Double, "range"},
      {"maybe", Value::Kind::Boolean, "neither"},
      {"07.02.84", Value::Kind::DateTime, "four digits"},
      {"07.02.84.", Value::Kind::DateTime, "four digits"},
      {"20.05.1987..", Value::Kind::DateTime, "DD.MM.YYYY"},
      {"20.05.", Value::Kind::DateTime, "DD.MM.YYYY"},
      {".", Value::Kind::DateTime, "DD.MM.YYYY"},
      {"30.02.2001.", Value::Kind::DateTime, "no such day"},
      {"30.02.2001", Value::Kind::DateTime, "no such day"},
      {"29.02.1900", Value::Kind::DateTime, "no such day"},
      {"31.04.2001", Value::Kind::DateTime, "no such day"},
      {"07.13.2001", Value::Kind::DateTime, "no such day"},
      {"07/02/2001", Value::Kind::DateTime, "DD.MM.YYYY"},
      {"", Value::Kind::DateTime, "DD.MM.YYYY"},
      {"07.02.2001 25:00", Value::Kind::DateTime, "no such day or time"},
      {"07.02.2001 noon", Value::Kind::DateTime, "time of day"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // Made anew for each case, so a reason left from the case before cannot satisfy the search.
    std::string problem;
    EXPECT_FALSE(data::FromText(k.text, k.kind, Serbian(), &problem));
    EXPECT_NE(problem.find(k.reason), std::string::npos) << problem;
  }
}

// "20.05.1987." is how a date is written where dots separate its parts; in
// the other forms a final dot is no part of a date.
TEST(FromText, AFinalDotClosesADateOnlyWhereDotsSeparateItsParts) {
  struct Case {
    const char* text;
    TextForm form;
    bool read;
  };
  const Case cases[] = {
      {"20.05.1987.", Serbian(), true},
      {"05/20/1987.", American(), false},
      {"05/20/1987", American(), true},
      {"1987-05-20.", TextForm::C(), false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    const auto v = data::FromText(k.text, Value::Kind::DateTime, k.form);
    ASSERT_EQ(v.has_value(), k.read);
    if (v) {
      EXPECT_EQ(*v, Value::Date({1987, 5, 20, 0, 0, 0}));
      // Both forms that get here put the year last, so the text must end in the 7 of 1987. A dot
      // kept from the input would be the last character instead.
      EXPECT_EQ(data::ToText(*v, k.form).back(), '7');  // shown as before, without the dot
    }
  }
}

TEST(CurrentTextForm, IsWhatWasSetLast) {
  data::SetCurrentTextForm(Serbian());
  EXPECT_EQ(data::ToText(Value::Double(0.5)), "0,5");
  // Setting the C form again proves that the later call wins, and leaves that form in place for
  // tests that run afterwards.
  data::SetCurrentTextForm(TextForm::C());
  EXPECT_EQ(data::ToText(Value::Double(0.5)), "0.5");
}

}  // namespace
