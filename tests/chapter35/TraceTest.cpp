// What chapter 3.5's actions send, as the trace tells it: Add and Save,
// Edit and Save, Delete and Refresh, each step's events in order; and the
// recordset's state after Add, after Edit and after a refused Save.
#include <functional>

#include "data/errors/RuntimeError.h"
#include "tests/chapter35/Chapter35Test.h"
#include "tests/support/RecordingListener.h"
#include "tests/support/TraceLines.h"

namespace chapter35test {
namespace {

using F = chapters::frmChapter35;
using data::trace::PendingRow;
using testsupport::Summaries;

// Save gives every box's text to its field, changed or not, then sends.
const std::vector<std::string> kSixFieldsGiven(6, "call Field.Value");

// Appends the parts in the order given and copies them, so kSixFieldsGiven can serve several
// cases: with Add and Save's five further lines it makes eleven.
std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// What prepare causes never counts. Everything act causes must stand in expected, in order, so a
// step that moves from one to the other changes the expected lines too.
struct TraceCase {
  const char* name;
  std::function<void(Chapter35Test&)> prepare;  // not traced
  std::function<void(Chapter35Test&)> act;
  std::vector<std::string> expected;
  // GoogleTest finds this friend through its argument and prints the case's name in place of the
  // object's raw bytes.
  friend void PrintTo(const TraceCase& c, std::ostream* os) { *os << c.name; }
};

// Built at start-up from kSixFieldsGiven, which must stay defined above it in this file to be
// filled first.
const TraceCase kCases[] = {
    {"open, then a move that sends nothing", [](Chapter35Test&) {},
     [](Chapter35Test& t) {
       // Opening belongs to act here because its own events are the ones under test.
       t.OpenWithUsers(ThreeUsers());
       t.Navigate(2);
     },
     {"connection Connection.Open: OPEN", "statement Recordset.Open: SELECT", "statement Recordset.Open: SELECT",
      "call MoveNext"}},
    {"Add and Save",
     [](Chapter35Test& t) {
       t.OpenWithUsers(ThreeUsers());
       t.Press(F::kAdd);
       t.Type(1, "dara");
     },
     [](Chapter35Test& t) { t.Press(F::kSave); },
     Joined({kSixFieldsGiven,
             {"transaction UpdateBatch: BEGIN", "statement UpdateBatch: INSERT", "statement UpdateBatch: SELECT",
              "transaction UpdateBatch: COMMIT", "call MoveLast"}})},
    {"Edit and Save",
     [](Chapter35Test& t) {
       t.OpenWithUsers(ThreeUsers());
       t.Press(F::kEdit);
       // One box differs, yet Save still makes six Field.Value calls before the single UPDATE.
       t.Type(3, "Bojana");
     },
     [](Chapter35Test& t) { t.Press(F::kSave); },
     Joined({kSixFieldsGiven,
             {"transaction UpdateBatch: BEGIN", "statement UpdateBatch: UPDATE", "transaction UpdateBatch: COMMIT"}})},
    {"Delete", [](Chapter35Test& t) { t.OpenWithUsers(ThreeUsers()); },
     [](Chapter35Test& t) { t.Press(F::kDelete); },
     {"call Delete", "call MoveNext", "transaction UpdateBatch: BEGIN", "statement UpdateBatch: DELETE",
      "transaction UpdateBatch: COMMIT"}},
    {"Refresh", [](Chapter35Test& t) { t.OpenWithUsers(ThreeUsers()); },
     [](Chapter35Test& t) { t.Press(F::kRefresh); },
     {"statement Requery: SELECT", "statement Requery: SELECT"}},
    {"Close", [](Chapter35Test& t) { t.OpenWithUsers(ThreeUsers()); }, [](Chapter35Test& t) { t.Close(); },
     {"connection Connection.Close: CLOSE"}},
};

class Chapter35TraceOf : public Chapter35Test, public ::testing::WithParamInterface<TraceCase> {};

TEST_P(Chapter35TraceOf, SendsWhatItMustInOrder) {
  const TraceCase& c = GetParam();
  c.prepare(*this);
  // Created only after prepare, so the recording starts with the first event of act.
  testsupport::RecordingListener listener;
  c.act(*this);
  // Whole lists are compared: an extra, missing or swapped event fails the case.
  EXPECT_EQ(Summaries(listener.Take()), c.expected);
  ExpectNoBoxes();
}

INSTANTIATE_TEST_SUITE_P(Chapter35, Chapter35TraceOf, ::testing::ValuesIn(kCases), testsupport::CaseName<TraceCase>);

using Chapter35Trace = Chapter35Test;

TEST_F(Chapter35Trace, TheStateAfterAddAfterEditAndAfterARefusedSave) {
  testsupport::RecordingListener listener;
  OpenWithUsers(ThreeUsers());
  Press(F::kAdd);
  data::trace::RecordsetState state = listener.LastState();
  EXPECT_EQ(state.editMode, data::adEditAdd);
  // The three rows of the file and the new one not yet sent.
  EXPECT_EQ(state.recordCount, 4);
  // Stops the test here if nothing is pending, since the next line reads element 0.
  ASSERT_EQ(state.pendingTotal, 1u);
  EXPECT_EQ(state.pending[0].status, PendingRow::Status::New);
  Press(F::kCancel);
  EXPECT_EQ(listener.LastState().pendingTotal, 0u);

  // Added through a second connection once the window is open, so the repeated name is refused
  // only when Save sends the row.
  RawConnection(File()).Exec("CREATE UNIQUE INDEX OneName ON tbl_Korisnici (Username);");
  // Cancel went back to the first row, which Add had kept, so one step forward gives the position
  // 2 expected below.
  Navigate(2);
  Press(F::kEdit);
  Type(1, "ana");  // the first row's name
  Press(F::kSave);
  ExpectError(data::ErrorNumber::ProviderFailure, "already used");
  state = listener.LastState();
  EXPECT_TRUE(state.connected);
  EXPECT_EQ(state.absolutePosition, 2);
  ASSERT_EQ(state.pendingTotal, 1u);
  EXPECT_EQ(state.pending[0].status, PendingRow::Status::Refused);
  EXPECT_EQ(state.pending[0].position, 2);
  // Save gave all six fields their text, but only the one whose value differs is pending.
  ASSERT_EQ(state.pending[0].fields.size(), 1u);
  EXPECT_EQ(state.pending[0].fields[0].name, "Username");
  // Second user, column 1, the Username; the star takes the text out of the optional, which must
  // not be empty.
  EXPECT_EQ(state.pending[0].fields[0].before, data::Value::Text(*ThreeUsers()[1][1]));
  EXPECT_EQ(state.pending[0].fields[0].after, data::Value::Text("ana"));
  // Held in a local because the iterator found next points into it.
  const auto events = listener.Events();
  const auto refused = std::find_if(events.begin(), events.end(), [](const data::trace::Event& e) {
    return e.outcome == data::trace::Outcome::Refused;
  });
  ASSERT_NE(refused, events.end());
  EXPECT_EQ(refused->call, "UpdateBatch");
  // Searching backwards from position 0 can match only at the start, so 0 means the statement
  // begins with UPDATE.
  EXPECT_EQ(refused->sql.str().rfind("UPDATE", 0), 0u);
  EXPECT_NE(std::find(refused->values.begin(), refused->values.end(), data::Value::Text("ana")), refused->values.end());
  Press(F::kCancel);
}

}  // namespace
}  // namespace chapter35test
