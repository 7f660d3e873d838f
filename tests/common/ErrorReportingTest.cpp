// The standard error box, the list of provider errors, and the trap that
// every data routine runs its work in.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ErrorReporting.h"
#include "tests/support/Recorder.h"

namespace {

using testsupport::Box;
using testsupport::CurrentRecorder;

// Wraps plain entries in the collection type that the reporting functions take, keeping their
// order.
data::Errors ErrorsOf(std::vector<data::Error> entries) {
  data::Errors errors;
  errors.Replace(std::move(entries));
  return errors;
}

// Each case fixes the whole text: both labels, one CR LF between them and the number in plain
// digits with its sign, down to the lowest 32-bit value. Line breaks inside a description pass
// through unchanged.
TEST(ErrorBox, ShowsNumberAndDescriptionOnTwoLinesUnderGRESKA) {
  struct Case {
    const char* name;
    std::int32_t number;
    std::string description;
    const char* text;
  } cases[] = {
      {"negative ADO number, no grouping", -2147217865, "The table 'tbl_X' does not exist.",
       "BROJ: -2147217865\r\nOPIS: The table 'tbl_X' does not exist."},
      {"empty description keeps the second line", 3021, "", "BROJ: 3021\r\nOPIS: "},
      {"lowest number", INT32_MIN, "x", "BROJ: -2147483648\r\nOPIS: x"},
      {"description passed on unchanged", 91, "Object variable\r\nnot set; \xC4\x8D", "BROJ: 91\r\nOPIS: Object variable\r\nnot set; \xC4\x8D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::ShowErrorBox(data::RuntimeError(c.number, c.description));
    // Taking the boxes also empties the recorder, so each case counts only its own.
    const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    // The expected text is given as UTF-8 bytes, and the last case has a character of two bytes,
    // so it is decoded before comparing.
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_EQ(boxes[0].style, ui::vbCritical);
  }
}

// An entry takes two lines, with three fields on the first and two on the second, each joined by
// "; ", and then a blank line. Empty fields keep their separators, so noSource gives "-2147467259;
// 14; " with nothing after the last one. All entries share a single box.
TEST(AdoErrors, ListsEveryEntryInOrderInOnePlainBox) {
  const data::Error noSource{-2147467259, 14, "", "unable to open database file", ""};
  const data::Error full{-2147217865, 1, "Tralmona SQLite provider", "no such table: tbl_X", "42S02"};
  struct Case {
    const char* name;
    std::vector<data::Error> entries;
    const char* text;  // nullptr: no box at all
  } cases[] = {
      {"no entries, no box", {}, nullptr},
      {"one entry with empty Source and SQLState keeps its separators", {noSource},
       "-2147467259; 14; \r\nunable to open database file; \r\n\r\n"},
      {"two entries in collection order, each ending in a blank line", {full, noSource},
       "-2147217865; 1; Tralmona SQLite provider\r\nno such table: tbl_X; 42S02\r\n\r\n"
       "-2147467259; 14; \r\nunable to open database file; \r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::ShowAdoErrors(ErrorsOf(c.entries));
    const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
    // A null text means that no box may appear, which differs from a box with empty text.
    if (!c.text) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
    EXPECT_EQ(boxes[0].caption, "Tralmona");
    EXPECT_EQ(boxes[0].style, ui::vbOKOnly);
  }
}

TEST(Trap, WorkWithoutErrorShowsNothingAndAsksNoProviderErrors) {
  std::vector<int> done;
  bool asked = false;
  // The second argument supplies the provider errors and is called only once the work has failed.
  // The flag proves that it was not called here.
  const bool ok = common::Trap([&] { done = {1, 2, 3}; }, [&]() -> const data::Errors* {
    asked = true;
    return nullptr;
  });
  EXPECT_TRUE(ok);
  EXPECT_EQ(done, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(asked);
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

// What was done before the failing statement stays done; nothing after it runs.
TEST(Trap, AnErrorEndsTheWorkAtTheFailingStatementAndShowsTheBox) {
  std::vector<std::string> done;
  // No source of provider errors is passed, so the error box is the only one. The line after the
  // throw can never run; it is there to show that Trap does not resume the work.
  const bool ok = common::Trap([&] {
    done.push_back("line written");
    throw data::RuntimeError(-2147217865, "no such table: qry_Tekstovi");
    done.push_back("after the failure");
  });
  EXPECT_FALSE(ok);
  EXPECT_EQ(done, std::vector<std::string>{"line written"});
  const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "BROJ: -2147217865\r\nOPIS: no such table: qry_Tekstovi");
  EXPECT_EQ(boxes[0].caption, "GRESKA");
}

// An empty collection and a null pointer must end alike, with the error box alone, so Trap has to
// cope with both.
TEST(Trap, ListsTheProviderErrorsAfterTheBoxOnlyWhereThereAreAny) {
  const data::Errors two = ErrorsOf({{1, 2, "S", "first", "01000"}, {3, 4, "S", "second", "01000"}});
  const data::Errors none;
  struct Case {
    const char* name;
    const data::Errors* errors;  // what the source gives: nullptr = no connection
    std::size_t boxes;
  } cases[] = {
      {"two provider errors: a second box", &two, 2},
      {"a connection without errors: the error box alone", &none, 1},
      {"no connection: the error box alone", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::Trap([] { throw data::RuntimeError(-2147467259, "disk I/O error"); },
              [&] { return c.errors; });
    const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), c.boxes);
    EXPECT_EQ(boxes[0].caption, "GRESKA");
    // The order is fixed: the error box first, then the list, which holds both entries in one box.
    if (c.boxes == 2) {
      EXPECT_EQ(boxes[1].text, "1; 2; S\r\nfirst; 01000\r\n\r\n3; 4; S\r\nsecond; 01000\r\n\r\n");
    }
  }
}

// Trap lets nothing through from the work, whatever its type. std::bad_alloc is itself a
// std::exception, yet it gets number 7 and a text of its own, so it has to be told apart before
// the general case. Other standard exceptions get 5 with their what() text, and a thrown int,
// which has no text, gets 5 with a fixed one.
TEST(Trap, FailuresOtherThanRunTimeErrorsAreShownAsRunTimeErrors) {
  struct Case {
    const char* name;
    std::function<void()> fail;
    const char* text;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); }, "BROJ: 7\r\nOPIS: Out of memory"},
      {"a library's exception", [] { throw std::invalid_argument("bad argument"); }, "BROJ: 5\r\nOPIS: bad argument"},
      {"anything else", [] { throw 42; }, "BROJ: 5\r\nOPIS: Unexpected error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(common::Trap(c.fail));
    const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.text);
  }
}

// An error while reporting (here: asking a connection that is nothing for
// its errors) ends the routine and reaches its caller's trap.
TEST(Trap, AnErrorRaisedWhileReportingPassesToTheCallersTrap) {
  std::vector<std::string> done;
  // The inner work fails and its box is shown. Asking for the provider errors then throws error
  // 91, which leaves the inner Trap, skips the push_back and is caught by the outer one, which
  // shows the second box and returns false.
  const bool outerOk = common::Trap([&] {
    common::Trap([] { throw data::RuntimeError(-2147217900, "syntax error"); },
              []() -> const data::Errors* {
                throw data::RuntimeError(data::ErrorNumber::ObjectNotSet, "Object variable not set");
              });
    done.push_back("after the inner routine");
  });
  EXPECT_FALSE(outerOk);
  EXPECT_TRUE(done.empty());
  const std::vector<Box> boxes = CurrentRecorder().TakeBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "BROJ: -2147217900\r\nOPIS: syntax error");
  EXPECT_EQ(boxes[1].text, "BROJ: 91\r\nOPIS: Object variable not set");
}

TEST(Trap, AnErrorRaisedWhileReportingWithoutAnOuterTrapReachesTheCaller) {
  // The same failure with no Trap around it: error 2 comes out of the call itself. The one box
  // left is for error 1, shown before the provider errors were asked for.
  EXPECT_THROW(common::Trap([] { throw data::RuntimeError(1, "first"); },
                         []() -> const data::Errors* { throw data::RuntimeError(2, "second"); }),
               data::RuntimeError);
  EXPECT_EQ(CurrentRecorder().TakeBoxes().size(), 1u);
}

TEST(IgnoringErrors, RunsEveryStatementWhateverTheOnesBeforeRaised) {
  std::vector<int> ran;
  // Each statement is a function of its own, since an exception ends the function it is thrown in;
  // within a single lambda the rest would be skipped. Run-time errors, library exceptions and a
  // plain int are all swallowed without a box.
  common::IgnoringErrors({
      [&] { ran.push_back(1); throw data::RuntimeError(data::ErrorNumber::ObjectClosed, "closed"); },
      [&] { ran.push_back(2); throw std::runtime_error("other"); },
      [&] { ran.push_back(3); throw 0; },
      [&] { ran.push_back(4); },
  });
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(CurrentRecorder().TakeBoxes().empty());
}

}  // namespace
