// The sink: what it tells whom, and that the layer stops telling once the
// last listener has gone.
#include <gtest/gtest.h>

#include <stdexcept>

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

}  // namespace
