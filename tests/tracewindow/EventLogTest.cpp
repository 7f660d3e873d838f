// The log's store: values kept packed come back as they were, the oldest
// events drop off past the capacity, and texts go with the last event
// that used them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tracewindow/EventLog.h"
#include "tracewindow/PackedValues.h"

namespace {

using data::Value;
using data::trace::Event;
using data::trace::EventKind;
using tracewindow::EventLog;

// Compares whole lists, so a value that is lost, doubled or out of order fails as surely as one
// that is changed. An empty list must come back empty, not as one blank value.
TEST(PackedValues, EveryKindComesBackAsItWas) {
  // Value() and Value::Null() stand side by side because the two must stay apart through packing.
  // The smallest 64-bit integer is written as -9223372036854775807 - 1, since 9223372036854775808
  // by itself does not fit in a long long.
  const std::vector<Value> values = {
      Value(),
      Value::Null(),
      Value::Integer(0),
      Value::Integer(-9223372036854775807LL - 1),
      Value::Double(-2.5e-300),
      Value::Boolean(true),
      Value::Boolean(false),
      Value::Text(""),
      Value::Text("O'Brien \"čćšžđ\" ČĆŠŽĐ"),
      Value::Text(std::string(70000, 'x')),
      Value::Date({1987, 5, 20}),
      Value::Date({2026, 12, 31, 23, 59, 58}),
  };
  EXPECT_EQ(tracewindow::UnpackValues(tracewindow::PackValues(values)), values);
  EXPECT_TRUE(tracewindow::UnpackValues(tracewindow::PackValues({})).empty());
}

// A statement's run lends the log its values where they lie; the log packs
// them from there, every kind, and gives them back owned.
TEST(PackedValues, ValuesLentByARunComeBackAsTheyWere) {
  const std::vector<Value> values = {
      Value::Text("081 12"), Value::Integer(-3), Value(), Value::Null(), Value::Double(0.125),
      Value::Boolean(true),  Value::Text(""),   Value::Text(std::string(300, 'z')), Value::Date({1980, 2, 29, 1, 2, 3}),
  };
  std::vector<const Value*> lent;
  for (const Value& v : values) lent.push_back(&v);
  Event e;
  e.kind = EventKind::Statement;
  e.values.Lend(lent.data(), lent.size());
  EventLog log;
  log.Append(e);
  log.Append(e);
  for (std::uint64_t n = 0; n < 2; ++n) {
    const auto kept = log.At(n);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->values, values);
  }
}

TEST(PackedValues, ATruncatedPackGivesWhatItHoldsAndNeverReadsPast) {
  const std::string packed = tracewindow::PackValues({Value::Integer(7), Value::Text("abcdef")});
  // Tries each cut from no bytes up to one short of the whole, so cuts fall inside the integer,
  // inside the text and between the two. Only the upper bound of two values is required, as how
  // many survive depends on where the cut falls.
  for (std::size_t size = 0; size < packed.size(); ++size) {
    SCOPED_TRACE(size);
    const auto values = tracewindow::UnpackValues(std::string_view(packed).substr(0, size));
    EXPECT_LE(values.size(), 2u);
  }
}

// Event `i` carries its number three times, as its time, inside its text value and as its integer,
// so an event read back tells which one it was. The default SQL is the same for each event; a test
// about texts passes its own.
Event Statement(int i, const std::string& sql = "UPDATE t SET a = ? WHERE id = ?") {
  Event e;
  e.kind = EventKind::Statement;
  e.timeMicros = i;
  e.call = "UpdateBatch";
  e.sql = sql;
  e.values = {Value::Text("v" + std::to_string(i)), Value::Integer(i)};
  e.rows = 1;
  return e;
}

// The log tries the text the last event used before looking one up: texts
// of the same length that differ, and a text left empty after one that was
// not, must each come back as told.
TEST(EventLog, TextsThatFollowEachOtherComeBackAsTold) {
  struct Told {
    const char *window, *call, *reason;
  };
  const Told told[] = {
      {"", "MoveNext", ""},          {"", "MoveNext", ""},          {"", "MovePrev", ""},
      {"frmChapter31", "MovePrev", "row 3 changed"}, {"frmChapter32", "MovePrev", "row 3 changed"},
      {"frmChapter32", "MovePrev", "row 4 changed"}, {"", "MoveNexT", ""},          {"", "", ""},
      {"frmChapter32", "UpdateBatch", ""},
  };
  EventLog log;
  for (const Told& t : told) {
    Event e = Statement(0);
    e.window = t.window;
    e.call = t.call;
    e.reason = t.reason;
    log.Append(e);
  }
  for (std::uint64_t n = 0; n < std::size(told); ++n) {
    SCOPED_TRACE(n);
    const auto e = log.At(n);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->window, told[n].window);
    EXPECT_EQ(e->call, told[n].call);
    EXPECT_EQ(e->reason, told[n].reason);
  }
}

// Values are packed where they fit in the room their block has, and the
// block grows for those that do not: each comes back whole either way.
TEST(EventLog, ValuesThatOutgrowTheirBlocksRoomComeBackWhole) {
  const std::size_t sizes[] = {10, 200, 50, 5000, 0, 60, 255, 256, 1, 70000, 3};
  EventLog log(4);  // blocks of four events, with little room at first
  std::vector<std::vector<Value>> told;
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    std::vector<Value> values;
    if (sizes[i] > 0) values = {Value::Integer(static_cast<std::int64_t>(i)), Value::Text(std::string(sizes[i], 'a' + i % 26))};
    Event e = Statement(static_cast<int>(i));
    e.values = values;
    log.Append(e);
    told.push_back(values);
  }
  const EventLog::Held held = log.HeldEvents();
  ASSERT_EQ(held.Count(), 4u);
  for (std::uint64_t n = held.first; n < held.end; ++n) {
    SCOPED_TRACE(n);
    const auto e = log.At(n);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->values, told[n]);
  }
}

TEST(EventLog, KeepsTheLastCapacityEventsAndCountsTheDropped) {
  struct Case {
    std::size_t capacity, appended;
    std::uint64_t first, dropped;
  };
  // In {5, 23, 18, 18} events 0 to 22 are appended and the last five, 18 to 22, stay. The first
  // number held is then 18, and as numbering began at 0, that is also the count dropped.
  const Case cases[] = {{5, 0, 0, 0}, {5, 3, 0, 0}, {5, 5, 0, 0}, {5, 6, 1, 1}, {5, 23, 18, 18}, {1, 4, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << " / " << c.appended);
    EventLog log(c.capacity);
    for (std::size_t i = 0; i < c.appended; ++i) log.Append(Statement(static_cast<int>(i)));
    const EventLog::Held held = log.HeldEvents();
    EXPECT_EQ(held.first, c.first);
    EXPECT_EQ(held.end, c.appended);
    EXPECT_EQ(held.dropped, c.dropped);
    // Asks for a number just outside what is held: the newest dropped event if there is one (17
    // when 18 is the first), or else the number the next event would get.
    EXPECT_FALSE(log.At(held.first > 0 ? held.first - 1 : held.end).has_value());
    for (std::uint64_t n = held.first; n < held.end; ++n) {
      const auto e = log.At(n);
      ASSERT_TRUE(e.has_value());
      // Events were appended in the order of their times, starting at 0, so an event's number in
      // the log equals its time.
      EXPECT_EQ(e->timeMicros, static_cast<std::int64_t>(n));
      EXPECT_EQ(e->values, Statement(static_cast<int>(n)).values);
    }
  }
}

TEST(EventLog, ClearingForgetsEveryEventAndTheDroppedCountButNotTheNumbering) {
  EventLog log(3);
  for (int i = 0; i < 5; ++i) log.Append(Statement(i));
  // Five events in a log of three leave 2 to 4 held and two counted as dropped. Clearing resets
  // that count, yet the next event is number 5, so a number given out before the clearing never
  // means another event afterwards.
  log.Clear();
  EXPECT_EQ(log.HeldEvents().Count(), 0u);
  EXPECT_EQ(log.HeldEvents().dropped, 0u);
  EXPECT_FALSE(log.At(4).has_value());
  log.Append(Statement(9));
  EXPECT_EQ(log.HeldEvents().first, 5u);
  EXPECT_EQ(log.At(5)->timeMicros, 9);
}

TEST(EventLog, TextsOfDroppedEventsAreLetGo) {
  // Every statement its own text: the log may not keep more than it holds.
  EventLog log(100);
  for (int i = 0; i < 10'000; ++i) log.Append(Statement(i, "SELECT " + std::to_string(i)));
  // One text for each of the hundred statements held, and room for three more that events have in
  // common. Without letting go, the log would be near ten thousand texts here.
  EXPECT_LE(log.KeptTexts(), 100u + 3u);
  EXPECT_EQ(log.At(9'999)->sql, "SELECT 9999");
  log.Clear();
  EXPECT_EQ(log.KeptTexts(), 0u);
}

// A statement's events share one text, which the log knows again by its
// identity; what the log freed meanwhile (cleared, dropped) and gave to other
// texts must never come back as that statement's SQL.
TEST(EventLog, ASharedStatementTextComesBackRightAfterItsSlotWasFreed) {
  struct Case {
    const char* name;
    std::size_t capacity;
    bool clearBetween;
  };
  const Case cases[] = {{"one event held, the oldest drops", 1, false},
                        {"cleared between", 10, true},
                        {"one event held and cleared", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log(c.capacity);
    // One object is assigned to each of the three events, so they share its identity and not
    // merely equal letters.
    const data::trace::SharedText update("UPDATE t SET a = ?1 WHERE id = ?2");
    Event first = Statement(1);
    first.sql = update;
    log.Append(first);
    if (c.clearBetween) log.Clear();
    // Texts of its own, taken before the statement's text is asked for again.
    Event other = Statement(2);
    // A window and a call name that the log has not met yet: they are the new texts that could
    // take the slot the statement's text had before it was freed.
    other.window = "frmChapter35";
    other.call = "Requery";
    other.sql = update;
    log.Append(other);
    Event again = Statement(3);
    again.sql = update;
    log.Append(again);
    // The end keeps counting through a clearing, so end - 1 is the event appended last in each
    // case. With a capacity of one, the loop below checks that single event.
    const std::uint64_t last = log.HeldEvents().end - 1;
    for (std::uint64_t n = log.HeldEvents().first; n <= last; ++n) {
      const auto e = log.At(n);
      ASSERT_TRUE(e.has_value());
      EXPECT_EQ(e->sql, update.str());
    }
    // The last event came from Statement, with its own call and no window. Finding "Requery" or
    // "frmChapter35" here would mean that a reused slot had mixed two events' texts.
    EXPECT_EQ(log.At(last)->call, "UpdateBatch");
    EXPECT_EQ(log.At(last)->window, "");
    log.Clear();
    EXPECT_EQ(log.KeptTexts(), 0u);
  }
}

// A send whose rows change different columns runs a few statements in
// turn, each known again by its text's identity; one whose events all left
// the log lets its slot go to another text, and coming back it is its own.
TEST(EventLog, StatementsInTurnComeBackAsThemselvesAfterTheirSlotsWentToOthers) {
  const std::vector<data::trace::SharedText> inTurn = {"UPDATE t SET a = ?1 WHERE id = ?2", "UPDATE t SET b = ?1 WHERE id = ?2",
                                                       "UPDATE t SET c = ?1 WHERE id = ?2", "UPDATE t SET d = ?1 WHERE id = ?2"};
  const data::trace::SharedText other("DELETE FROM t WHERE id = ?1");
  for (const std::size_t capacity : {std::size_t{1}, std::size_t{3}, std::size_t{100}}) {
    SCOPED_TRACE(capacity);
    EventLog log(capacity);
    std::vector<std::string> sent;
    const auto append = [&](const data::trace::SharedText& sql) {
      Event e = Statement(static_cast<int>(sent.size()));
      e.sql = sql;
      log.Append(e);
      sent.push_back(sql.str());
    };
    for (int round = 0; round < 3; ++round)
      for (const auto& sql : inTurn) append(sql);
    // Only the other text for a while: the statements' slots are let go of
    // where the log holds fewer events than there are statements.
    for (int i = 0; i < 5; ++i) append(other);
    append(data::trace::SharedText("SELECT 1"));
    for (const auto& sql : inTurn) append(sql);
    const EventLog::Held held = log.HeldEvents();
    for (std::uint64_t n = held.first; n < held.end; ++n) EXPECT_EQ(log.At(n)->sql, sent[n]);
    EXPECT_LE(log.KeptTexts(), std::min<std::size_t>(capacity, 6) + 1);
    log.Clear();
    EXPECT_EQ(log.KeptTexts(), 0u);
  }
}

// Values of every kind and size, different for each event: some events
// have none, some a text far longer than a block's first room.
std::vector<Value> ValuesOf(int i) {
  if (i % 7 == 0) return {};
  std::vector<Value> v = {
      Value::Text("Đorđe čćšžđ ČĆŠŽĐ " + std::to_string(i)),
      Value::Integer(i % 2 ? -9223372036854775807LL - 1 + i : 9223372036854775807LL - i),
      i % 3 ? Value::Null() : Value(),
      Value::Date({1900 + i % 200, 1 + i % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60}),
      Value::Double(i * -1.25e-3),
      Value::Boolean(i % 2 == 0),
      Value::Text(""),
  };
  // Keeps a varying number of the seven values. Multiples of 7 returned above, so i % 7 is 1 to 6
  // and two to seven values stay: i = 8 keeps 1 + 1 = 2.
  v.resize(1 + static_cast<std::size_t>(i) % v.size());
  // Adds a text of over 300,000 letters at i = 1, 998 and so on, its length differing with i. A
  // number that is also a multiple of 7, such as 1995, has already returned with no values.
  if (i % 997 == 1) v.insert(v.begin(), Value::Text(std::string(300'000 + i, 'x') + "čćšžđ"));
  return v;
}

// Depends on nothing but its arguments, so the expected event can be made again from its number
// instead of being kept. The fields change at different intervals (3, 4, 5, 11, 13, 17), which
// gives neighbouring events different mixtures.
Event Varied(int i, const data::trace::SharedText& sql) {
  Event e;
  e.kind = i % 5 ? EventKind::Statement : EventKind::Call;
  e.timeMicros = 1'760'000'000'000'000 + i;
  e.window = i % 3 ? "frmChapter36" : "frmChapter35";
  e.call = i % 4 ? "UpdateBatch" : "Field.Value";
  // Each eleventh event brings a text of its own among the many that share `sql`, so shared and
  // single texts come and go together.
  e.sql = i % 11 ? sql : data::trace::SharedText("SELECT " + std::to_string(i));
  e.values = ValuesOf(i);
  e.rows = i % 13 ? 1 : -1;
  e.durationMicros = i * 3;
  if (i % 17 == 0) {
    e.outcome = data::trace::Outcome::Refused;
    e.reason = "UNIQUE constraint failed: tbl_Korisnici.Username (" + std::to_string(i) + ")";
  }
  return e;
}

// Compares field by field, so a failure names the field that differs, and goes on after the first
// difference to show the others too.
void ExpectSame(const Event& got, const Event& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.timeMicros, want.timeMicros);
  EXPECT_EQ(got.window, want.window);
  EXPECT_EQ(got.call, want.call);
  EXPECT_EQ(got.sql, want.sql);
  EXPECT_EQ(got.values, want.values);
  EXPECT_EQ(got.rows, want.rows);
  EXPECT_EQ(got.durationMicros, want.durationMicros);
  EXPECT_EQ(got.outcome, want.outcome);
  EXPECT_EQ(got.reason, want.reason);
}

// The log keeps events in blocks and their values in each block's bytes,
// and uses an emptied block again: nothing of one event may show in
// another's, wherever the blocks begin and end, whatever dropped off or was
// cleared before.
TEST(EventLog, EveryEventComesBackExactlyAcrossBlocksDropsAndClearing) {
  struct Case {
    const char* name;
    std::size_t capacity;
    int appended;
    int clearedAfter;  // -1: never
  };
  const Case cases[] = {
      {"within the first block", 100'000, 1'000, -1},
      {"over several blocks", 100'000, 4'096 * 2 + 17, -1},
      {"the oldest dropping over several blocks", 5'000, 4'096 * 3 + 5, -1},
      {"cleared inside a block, then filled again", 100'000, 9'000, 4'500},
      {"dropping after a clearing", 3'000, 12'000, 2'000},
      {"one event held", 1, 50, -1},
      {"three held, cleared", 3, 40, 10},
  };
  const data::trace::SharedText update("UPDATE \"tbl_Korisnici\" SET \"Telefon\" = ?1 WHERE \"UserID\" IS ?2");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log(c.capacity);
    for (int i = 0; i < c.appended; ++i) {
      log.Append(Varied(i, update));
      if (i == c.clearedAfter) log.Clear();
    }
    const EventLog::Held held = log.HeldEvents();
    // `clearedAfter` is the number of the last event forgotten. With 9,000 appended and a clearing
    // after 4,500, events 4,501 to 8,999 remain: 9,000 - 4,500 - 1 = 4,499. The capacity may then
    // cut this further, as 9,999 to 3,000 in the case that drops after a clearing.
    const std::uint64_t kept = c.clearedAfter >= 0 ? static_cast<std::uint64_t>(c.appended - c.clearedAfter - 1)
                                                   : static_cast<std::uint64_t>(c.appended);
    EXPECT_EQ(held.end, static_cast<std::uint64_t>(c.appended));
    EXPECT_EQ(held.Count(), std::min<std::uint64_t>(kept, c.capacity));
    for (std::uint64_t n = held.first; n < held.end; ++n) {
      SCOPED_TRACE(n);
      const auto e = log.At(n);
      ASSERT_TRUE(e.has_value());
      ExpectSame(*e, Varied(static_cast<int>(n), update));
      // Stops at the first event that differs; otherwise one misplaced byte could report thousands
      // of events.
      if (HasFailure()) break;
    }
  }
}

TEST(EventLog, EventsFromSeveralThreadsAreAllKept) {
  EventLog log(100'000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&log, t] {
      // Each thread has a range of times to itself, thread 2 having 10,000 to 14,999, so no two
      // events are alike.
      for (int i = 0; i < 5'000; ++i) log.Append(Statement(t * 5'000 + i));
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(log.HeldEvents().Count(), 20'000u);
  std::vector<bool> seen(20'000);
  // The threads' events interleave differently on each run, so an event's number says nothing
  // about which it is; its time does. Twenty thousand marks from twenty thousand events mean that
  // none was lost and none came twice. The capacity is far above that, so numbers 0 to 19,999 are
  // still held.
  for (std::uint64_t n = 0; n < 20'000; ++n) seen[static_cast<std::size_t>(log.At(n)->timeMicros)] = true;
  EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 20'000);
}

}  // namespace
