// The sink: what it tells whom, and that the layer stops telling once the
// last listener has gone.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "data/trace/Sink.h"
#include "data/trace/Tracing.h"
#include "tests/support/RecordingListener.h"

namespace {

using data::trace::Event;
using data::trace::Sink;

class Failing final : public data::trace::Listener {
 public:
  void OnEvent(const Event&) override { throw std::runtime_error("a listener that fails"); }
};

TEST(Sink, TellsEveryListenerStampedAndStopsTellingWhenTheLastHasGone) {
  EXPECT_FALSE(data::trace::Tracing());
  Sink::Instance().SetWindowNamer([] { return std::string("frmChapter36"); });
  {
    Failing failing;
    Sink::Instance().Add(&failing);
    testsupport::RecordingListener events(false);
    EXPECT_TRUE(data::trace::Tracing());
    EXPECT_FALSE(Sink::Instance().WantsState());
    {
      testsupport::RecordingListener states(true);
      EXPECT_TRUE(Sink::Instance().WantsState());
      data::trace::Tell(Event{});
      EXPECT_EQ(states.Events().size(), 1u);
      Sink::Instance().EmitState(data::trace::RecordsetState{});
      EXPECT_EQ(states.States().size(), 1u);
      EXPECT_EQ(states.States()[0].window, "frmChapter36");
    }
    EXPECT_FALSE(Sink::Instance().WantsState());
    Sink::Instance().EmitState(data::trace::RecordsetState{});
    EXPECT_TRUE(events.States().empty());  // it did not ask for states

    const auto told = events.Events();
    ASSERT_EQ(told.size(), 1u);  // the failing listener before it did not stop it
    EXPECT_EQ(told[0].window, "frmChapter36");
    EXPECT_GT(told[0].timeMicros, 0);
    Sink::Instance().Remove(&failing);
  }
  EXPECT_FALSE(data::trace::Tracing());
  Sink::Instance().SetWindowNamer({});
}

// A run lends its event the values it binds, each where it lies; a
// listener that keeps a copy must keep those values as they were told,
// whatever the run binds next, and however the copy is made (moved too).
TEST(EventValues, AKeptCopyOwnsTheValuesItWasLent) {
  using data::Value;
  const std::vector<Value> told = {Value::Text("Đurđa čćšžđ"), Value::Null(), Value::Date({1987, 5, 20, 13, 5, 9}),
                                   Value::Integer(-1), Value::Text(std::string(5000, 'z'))};
  struct Case {
    const char* name;
    Event (*keep)(Event&);
  };
  const Case cases[] = {
      {"copied", [](Event& e) { return Event(e); }},
      {"moved", [](Event& e) { return Event(std::move(e)); }},
      {"move-assigned", [](Event& e) {
         Event kept;
         kept.values = {Value::Integer(7)};
         kept = std::move(e);
         return kept;
       }},
      {"assigned", [](Event& e) {
         Event kept;
         kept.values = {Value::Integer(7)};
         kept = e;
         return kept;
       }},
      {"values assigned", [](Event& e) {
         Event kept;
         kept.values = e.values;
         return kept;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Value> bound = told;
    std::vector<const Value*> at;
    for (const Value& v : bound) at.push_back(&v);
    Event lent;
    lent.values.Lend(at.data(), at.size());
    EXPECT_EQ(lent.values, told);
    const Event kept = c.keep(lent);
    for (Value& v : bound) v = Value::Text("the next run's");
    bound.clear();
    bound.shrink_to_fit();
    EXPECT_EQ(kept.values, told);
    EXPECT_EQ(kept.values.ToVector(), told);
  }
}

}  // namespace
