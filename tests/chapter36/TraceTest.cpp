// What chapter 3.6 sends, as the trace tells it: loading (read, detached,
// connection closed), one send of two changed rows through a connection of
// its own, and a row another writer changed marked as a conflict.
#include "tests/chapter36/Chapter36Fixture.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/TraceLines.h"

namespace chapter36test {
namespace {

using data::trace::Outcome;
using data::trace::PendingRow;
using testsupport::Summaries;
using Chapter36Trace = Chapter36;

// The five lines are compared as a whole, so an extra, absent or reordered event fails the test.
// DETACH must come before CLOSE.
TEST_F(Chapter36Trace, LoadingReadsTheRowsDetachesAndClosesTheConnection) {
  CreateUsersFile(file, ThreeUsers());
  // The listener has to exist before OpenWindow, because the rows are loaded while the window
  // opens.
  testsupport::RecordingListener listener;
  OpenWindow();
  EXPECT_EQ(Summaries(listener.Take()),
            (std::vector<std::string>{"connection Connection.Open: OPEN", "statement Recordset.Open: SELECT",
                                      "statement Recordset.Open: SELECT", "attachment ActiveConnection: DETACH",
                                      "connection Connection.Close: CLOSE"}));
  const data::trace::RecordsetState state = listener.LastState();
  EXPECT_FALSE(state.connected);
  EXPECT_EQ(state.recordCount, 3);
  CloseWindow();
}

TEST_F(Chapter36Trace, OneSendOfTwoRowsIsOneTransactionWithAStatementEach) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  testsupport::RecordingListener listener;
  Type(3, "Anja");
  Press(Next);
  Type(3, "Bojana");
  Press(Previous);
  // Drops what typing and moving traced, so that the first line checked below is the send's own
  // opening of a connection.
  listener.Take();
  Send();
  EXPECT_FALSE(recorder().HasUntakenBoxes());
  const auto events = listener.Take();
  const std::vector<std::string> lines = Summaries(events);
  const std::vector<std::string> send = {"transaction UpdateBatch: BEGIN", "statement UpdateBatch: UPDATE",
                                         "statement UpdateBatch: UPDATE", "transaction UpdateBatch: COMMIT"};
  // std::search wants the four lines next to each other: a third UPDATE, or a statement between
  // BEGIN and COMMIT, would break the match.
  const auto begin = std::search(lines.begin(), lines.end(), send.begin(), send.end());
  ASSERT_NE(begin, lines.end()) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.front(), "connection Connection.Open: OPEN");
  // The search stops at BEGIN, and std::find returns that end when nothing matches. An ATTACH that
  // came only after BEGIN would therefore fail here.
  EXPECT_NE(std::find(lines.begin(), begin, "attachment ActiveConnection: ATTACH"), begin)
      << ::testing::PrintToString(lines);
  // The index of BEGIN plus one is the first UPDATE, the one for the row where "Anja" was typed.
  const auto& first = events[static_cast<std::size_t>(begin - lines.begin()) + 1];
  EXPECT_NE(std::find(first.values.begin(), first.values.end(), data::Value::Text("Anja")), first.values.end());
  EXPECT_EQ(first.rows, 1);
  EXPECT_EQ(listener.LastState().pendingTotal, 0u);
  CloseWindow();
}

TEST_F(Chapter36Trace, ARowAnotherWriterChangedIsMarkedAConflict) {
  CreateUsersFile(file, ThreeUsers());
  OpenWindow();
  Press(Next);
  Type(3, "Bojana");
  // The temporary connection closes at the end of this statement, so the other writer's change is
  // committed and its handle gone before Send. UserID 2 is the row that one Next from the first
  // row reaches.
  ASSERT_EQ(RawConnection(file).Exec("UPDATE tbl_Korisnici SET Ime = 'Other' WHERE UserID = 2"), 0);
  testsupport::RecordingListener listener;
  Send();
  ASSERT_FALSE(recorder().TakeBoxes().empty());
  const auto events = listener.Take();
  const auto conflict = std::find_if(events.begin(), events.end(),
                                     [](const data::trace::Event& e) { return e.outcome == Outcome::Conflict; });
  ASSERT_NE(conflict, events.end()) << ::testing::PrintToString(Summaries(events));
  // With a start position of 0, rfind can match only at the very beginning, so this checks the
  // prefix. The conflicting statement did run, but it changed 0 rows.
  EXPECT_EQ(conflict->sql.str().rfind("UPDATE", 0), 0u);
  EXPECT_EQ(conflict->rows, 0);
  const data::trace::RecordsetState state = listener.LastState();
  ASSERT_EQ(state.pendingTotal, 1u);
  EXPECT_EQ(state.pending[0].status, PendingRow::Status::Conflict);
  // Positions count from 1, so the second row is 2, while pending[0] is simply the first entry of
  // the list.
  EXPECT_EQ(state.pending[0].position, 2);
  CloseWindow();
}

}  // namespace
}  // namespace chapter36test
