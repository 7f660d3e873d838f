// What the data layer tells its trace: each statement with its values and
// rows, the connection's opening and closing, the transaction steps of a
// send, a conflict and a refusal marked as such, the calls that send
// nothing, and the recordset's state after a call.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/errors/RuntimeError.h"
#include "data/values/TextForm.h"
#include "data/trace/SqlWithLiterals.h"
#include "tests/data/TestDatabase.h"
#include "tests/support/RecordingListener.h"

namespace {

using data::Value;
using data::trace::Event;
using data::trace::EventKind;
using data::trace::Outcome;
using data::trace::PendingRow;
using datatest::TestDatabase;

// One event as a line a test can compare: kind, call, the SQL with its values in place, rows, outcome.
std::string Line(const Event& e) {
  // Both tables are indexed by the enum's numeric value, so their order must follow the
  // enumerators, and a new enumerator needs its word here or the lookup reads past the end.
  static const char* const kinds[] = {"statement", "connection", "transaction", "attachment", "call"};
  static const char* const outcomes[] = {"done", "conflict", "refused"};
  std::string line = std::string(kinds[static_cast<int>(e.kind)]) + " " + e.call + ": " +
                     data::trace::SqlWithLiterals(e.sql.str(), e.values);
  // A negative count adds nothing, while zero is still printed: a refused opening ends in "[0]
  // refused".
  if (e.rows >= 0) line += " [" + std::to_string(e.rows) + "]";
  if (e.outcome != Outcome::Done) line += std::string(" ") + outcomes[static_cast<int>(e.outcome)];
  return line;
}

std::vector<std::string> Lines(const std::vector<Event>& events) {
  std::vector<std::string> lines;
  for (const Event& e : events) lines.push_back(Line(e));
  return lines;
}

// The members open a client recordset on three rows before a test's body starts. The listener is
// declared ahead of the connection, so it hears that connection open. Destruction runs the other
// way: recordset, connection, listener, then the database under them.
class Trace : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the connection and the recordset are already open
  // when the text form is set.
  void SetUp() override { data::SetCurrentTextForm(data::TextForm::C()); }
  // Works only while the ids run from 1 without gaps in the order of the rows: Go(2) moves one row
  // on from the first, to UserID 2.
  void Go(long userId) { rs_->Move(userId - 1, data::adBookmarkFirst); }

  TestDatabase db_{3};
  std::string path_ = db_.Path().string();
  testsupport::RecordingListener listener_;
  std::shared_ptr<data::Connection> connection_ = db_.Connect();
  std::unique_ptr<data::Recordset> rs_ = db_.OpenClient(connection_);
};

TEST_F(Trace, AForwardOnlyReadIsOneStatementWithItsRowsBetweenOpeningAndClosing) {
  // Empties the listener of what the fixture's own opening told it, so the exact list below holds
  // only this block's events.
  listener_.Take();
  {
    auto connection = std::make_shared<data::Connection>();
    connection->Open(db_.ConnectionString());
    data::Recordset rs;
    rs.Open("SELECT UserID FROM tbl_Korisnici", connection);
    while (!rs.Eof()) rs.MoveNext();
    rs.Close();
    connection->Close();
  }
  const std::vector<Event> events = listener_.Take();
  // The comparison is exact, so the loop's MoveNext calls must add no lines of their own here,
  // unlike a client recordset's moves.
  EXPECT_EQ(Lines(events), (std::vector<std::string>{
                               "connection Connection.Open: OPEN " + path_,
                               "statement Recordset.Open: SELECT UserID FROM tbl_Korisnici [3]",
                               "connection Connection.Close: CLOSE " + path_,
                           }));
  ASSERT_EQ(events.size(), 3u);
  // Zero stands for an event that belongs to no recordset, as a connection's opening does.
  EXPECT_NE(events[1].recordset, 0u);
  EXPECT_EQ(events[0].recordset, 0u);
}

TEST_F(Trace, AClientRecordsetIsCountedAndReadAndItsMovesSendNothing) {
  // Nothing is taken before this, so the list begins with the connection the fixture opened.
  const std::vector<Event> opened = listener_.Take();
  // The count wraps the source in a subquery and itself returns a single row, hence [1] beside the
  // [3] of the statement that fetches the rows.
  const std::vector<std::string> expected = {
      "connection Connection.Open: OPEN " + path_,
      "statement Recordset.Open: SELECT count(*) FROM (\nSELECT * FROM tbl_Korisnici\n) [1]",
      "statement Recordset.Open: SELECT * FROM tbl_Korisnici [3]",
  };
  EXPECT_EQ(Lines(opened), expected);
  for (const Event& e : opened) {
    if (e.call == "Recordset.Open") {
      EXPECT_EQ(e.recordset, rs_->Identity());
    }
  }

  // From row 1 of 3 the moves reach row 2, then row 3, then pass the end. A statement sent by one
  // of them would show up as an extra line.
  rs_->MoveNext();
  rs_->MoveLast();
  rs_->MoveNext();
  EXPECT_EQ(Lines(listener_.Take()), (std::vector<std::string>{
                                         "call MoveNext: row 2",
                                         "call MoveLast: row 3",
                                         "call MoveNext: EOF",
                                     }));
}

TEST_F(Trace, ASendIsItsTransactionAndOneStatementPerRowWithTheValuesAsGiven) {
  // Two fields of the same row are changed, and the send must still make one UPDATE of them.
  Go(2);
  rs_->Fields("Ime").SetValue(Value::Text("O'Šćepan"));
  rs_->Fields("DatumRodjenja").SetValue(Value::Date({1987, 5, 20}));
  // Drops the events of the move and of the two field values, which would otherwise come before
  // the BEGIN.
  listener_.Take();
  rs_->UpdateBatch();
  const std::vector<Event> events = listener_.Take();
  const std::vector<std::string> lines = Lines(events);
  // Stops the test when the count is wrong, since the lines below index 0 to 2.
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines[0], "transaction UpdateBatch: BEGIN IMMEDIATE");
  EXPECT_NE(lines[1].find("statement UpdateBatch: UPDATE"), std::string::npos) << lines[1];
  // The text form doubles the quote, as an SQL literal needs, while the bound value checked
  // further down keeps the single one.
  EXPECT_NE(lines[1].find("'O''Šćepan'"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("'1987-05-20'"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("[1]"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[2], "transaction UpdateBatch: COMMIT");
  const auto& values = events[1].values;
  EXPECT_NE(std::find(values.begin(), values.end(), Value::Text("O'Šćepan")), values.end());
  EXPECT_EQ(listener_.LastState().pendingTotal, 0u);
}

// The rows of one send run one prepared statement: each run's event has its
// own row's values only, all share the statement's one text, and each is
// stamped with the wall clock's time as the run ended.
TEST_F(Trace, EachRunOfASendsStatementCarriesItsOwnValuesAndItsTime) {
  const std::vector<std::string> names = {"Ana", "O'Brien", "Đurđa"};
  // Leaves one pending change on each of rows 1 to 3, all in the same column, so the three updates
  // can share a statement.
  for (std::size_t i = 0; i < names.size(); ++i) {
    Go(static_cast<long>(i + 1));
    rs_->Fields("Ime").SetValue(Value::Text(names[i]));
  }
  listener_.Take();
  // Microseconds since the system clock's epoch, the unit and origin that timeMicros is compared
  // in.
  const auto wallNow = [] {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
  };
  const std::int64_t before = wallNow();
  rs_->UpdateBatch();
  const std::int64_t after = wallNow();
  std::vector<Event> updates = listener_.Take();
  // Drops the transaction's steps, so that updates[i] is the run for names[i].
  std::erase_if(updates, [](const Event& e) { return e.kind != EventKind::Statement; });
  ASSERT_EQ(updates.size(), names.size());
  // Starts at the moment before the send and then holds the last event's time, so the loop also
  // checks that the runs are told in order of time.
  std::int64_t previous = before;
  for (std::size_t i = 0; i < updates.size(); ++i) {
    SCOPED_TRACE(names[i]);
    const Event& e = updates[i];
    // Compares identity, not text: two separate copies of the same SQL would be equal as text and
    // still not be shared.
    EXPECT_EQ(e.sql.Identity(), updates[0].sql.Identity());
    // For the second row, "O'Brien" must be there once and "Ana" and "Đurđa" not at all. Values
    // left from an earlier run, or gathered for the whole send, would fail here.
    for (std::size_t other = 0; other < names.size(); ++other)
      EXPECT_EQ(std::count(e.values.begin(), e.values.end(), Value::Text(names[other])), other == i ? 1 : 0);
    // Allowing for the clocks having been matched a moment before.
    EXPECT_GE(e.timeMicros, previous - 1'000);
    EXPECT_LE(e.timeMicros, after + 1'000);
    previous = e.timeMicros;
  }
}

// Keeps a copy of every statement of the learner's told, where it stays: nothing is moved
// after the copy, so a copy that only viewed what it was lent is read as made.
class KeepsStatementsInPlace final : public data::trace::Listener {
 public:
  // The sink is given this object's address, so the object has to stay where it was made until the
  // destructor takes the address back.
  KeepsStatementsInPlace() { data::trace::Sink::Instance().Add(this); }
  ~KeepsStatementsInPlace() { data::trace::Sink::Instance().Remove(this); }
  void OnEvent(const Event& event) override {
    if (event.kind == EventKind::Statement && event.origin == data::trace::Origin::Learner) kept.push_back(event);
  }
  // A deque leaves its elements in place when it grows at the end, while a vector would move them
  // into a new block.
  std::deque<Event> kept;
};

// A send's events lend the recordset's own values while they are told; a
// listener that keeps them keeps copies, whole after the rows are taken in
// and the recordset and its connection are gone (a view left dangling
// fails here, and under the sanitizers at its first read).
TEST_F(Trace, ASendsKeptEventsKeepTheirValuesAfterTheRecordsetIsGone) {
  // Both texts are longer than a std::string commonly keeps inside itself, so their bytes lie in
  // heap blocks.
  const std::string longName = "Đurđa " + std::string(40, 'z');
  const std::string longSurname = "O'Šćepanović " + std::string(30, 'y');
  Go(1);
  rs_->Fields("Ime").SetValue(Value::Text(longName));
  Go(2);
  rs_->Fields("Prezime").SetValue(Value::Text(longSurname));
  Go(3);
  rs_->Fields("Ime").SetValue(Value::Null());
  // Made in place because its constructor registers its own address, and only after the edits, so
  // that it hears the send alone.
  std::optional<KeepsStatementsInPlace> listener(std::in_place);
  rs_->UpdateBatch();
  // The fixture's listener gives up its own events too, so that they hold nothing of the send when
  // the recordset and the connection go.
  listener_.Take();
  rs_.reset();
  connection_.reset();
  const std::deque<Event>& updates = listener->kept;
  ASSERT_EQ(updates.size(), 3u);
  // Each row binds the new value, the key, and the value the field had before the edit, in that
  // order. The third row binds Null as its new value.
  const std::vector<std::vector<Value>> bound = {
      {Value::Text(longName), Value::Integer(1), Value::Text("Ime1")},
      {Value::Text(longSurname), Value::Integer(2), Value::Text("Prezime2")},
      {Value::Null(), Value::Integer(3), Value::Text("Ime3")},
  };
  for (std::size_t i = 0; i < bound.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(updates[i].values.ToVector(), bound[i]);
    // Copies the kept event once more, so a copy made from a copy must hold its values as well.
    EXPECT_EQ(Event(updates[i]).values, bound[i]);
  }
  // The reference above points into this listener, so it is let go only after the last check.
  listener.reset();
}

// Sends one after another on one thread, each on a recordset of its own
// and changing its own columns, tell each its own statements and values:
// nothing of an earlier send's statements is told as a later one's.
TEST_F(Trace, EachOfSendsInTurnTellsItsOwnStatements) {
  struct Send {
    const char* column;
    long row;
    const char* value;
  };
  // "Ime" comes back after "Prezime", so a text already used returns with another one sent in
  // between. Row 1 is used twice, in different columns.
  const Send sends[] = {{"Ime", 1, "Ana"}, {"Prezime", 2, "Šćepanović"}, {"Ime", 3, "Đurđa"}, {"Telefon", 1, "011 22"}};
  for (const Send& send : sends) {
    SCOPED_TRACE(send.column);
    auto connection = db_.Connect();
    auto rs = db_.OpenClient(connection);
    rs->Move(send.row - 1, data::adBookmarkFirst);
    // Read before the edit, because the send binds the old value as its third parameter.
    const Value was = rs->Fields(send.column).GetValue();
    rs->Fields(send.column).SetValue(Value::Text(send.value));
    listener_.Take();
    rs->UpdateBatch();
    std::vector<Event> updates = listener_.Take();
    std::erase_if(updates, [](const Event& e) { return e.kind != EventKind::Statement; });
    ASSERT_EQ(updates.size(), 1u);
    // ?1 is the new value, ?2 the key and ?3 the old value. The old value in the condition means
    // that a row changed by someone else is not matched, and IS, unlike =, also matches when that
    // value is Null.
    EXPECT_EQ(updates[0].sql, "UPDATE \"tbl_Korisnici\" SET \"" + std::string(send.column) + "\" = ?1 WHERE \"UserID\" IS ?2 AND \"" +
                                  send.column + "\" IS ?3");
    EXPECT_EQ(updates[0].values, (std::vector<Value>{Value::Text(send.value), Value::Integer(send.row), was}));
    EXPECT_EQ(updates[0].call, "UpdateBatch");
    EXPECT_EQ(updates[0].recordset, rs->Identity());
  }
}

TEST_F(Trace, AFieldsNewValueIsACallCarryingTheValueExactly) {
  // The opening's events go first, so the single event expected below is the one from SetValue.
  listener_.Take();
  rs_->Fields("Ime").SetValue(Value::Text("Đorđe \"Đole\""));
  const std::vector<Event> events = listener_.Take();
  ASSERT_EQ(events.size(), 1u);
  // Double quotes need no escape inside a single-quoted literal, so they appear as they are.
  EXPECT_EQ(Line(events[0]), "call Field.Value: Ime = 'Đorđe \"Đole\"'");
  EXPECT_EQ(events[0].values, std::vector<Value>{Value::Text("Đorđe \"Đole\"")});
}

struct FailedSendCase {
  const char* name;
  const char* otherWriter;  // run before the send; empty for none
  const char* column;
  Value value;
  Outcome outcome;
  PendingRow::Status status;
  // GoogleTest finds this by the argument's type and prints the case's name in place of the
  // struct's raw bytes.
  friend void PrintTo(const FailedSendCase& c, std::ostream* os) { *os << c.name; }
};

// Takes the fixture's database, listener and recordset from Trace and adds only the parameter.
class FailedSend : public Trace, public ::testing::WithParamInterface<FailedSendCase> {};

TEST_P(FailedSend, TheRowsStatementAndTheStateMarkIt) {
  const FailedSendCase& c = GetParam();
  Go(2);
  rs_->Fields(c.column).SetValue(c.value);
  // The other writer comes after the recordset has read its rows and before the send. The old
  // value the UPDATE looks for is then no longer in the row, and the send meets a conflict.
  if (*c.otherWriter) db_.Exec(c.otherWriter);
  listener_.Take();
  EXPECT_THROW(rs_->UpdateBatch(), data::RuntimeError);
  const data::trace::RecordsetState state = listener_.LastState();
  const std::vector<Event> events = listener_.Take();
  // The send tells other events too, so the row's own statement is picked by its start: rfind with
  // position 0 matches only a text that begins with UPDATE.
  const auto row = std::find_if(events.begin(), events.end(), [](const Event& e) {
    return e.kind == EventKind::Statement && e.sql.str().rfind("UPDATE", 0) == 0;
  });
  // Must stop the test here, as the lines below read through the iterator.
  ASSERT_NE(row, events.end()) << ::testing::PrintToString(Lines(events));
  EXPECT_EQ(row->outcome, c.outcome);
  EXPECT_FALSE(row->reason.empty());
  EXPECT_EQ(row->call, "UpdateBatch");

  // A failed send keeps the change pending, with its value and the reason's status. The position
  // counts from 1, so Go(2) gives 2.
  ASSERT_EQ(state.pendingTotal, 1u);
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].status, c.status);
  EXPECT_EQ(state.pending[0].position, 2);
  ASSERT_EQ(state.pending[0].fields.size(), 1u);
  EXPECT_EQ(state.pending[0].fields[0].name, c.column);
  EXPECT_EQ(state.pending[0].fields[0].after, c.value);
}

// The first case fails because another writer changed the same field, the second through its own
// value, a Null Username. The last argument turns each case's name into the test's suffix, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Trace, FailedSend,
    ::testing::Values(
        FailedSendCase{"conflict", "UPDATE tbl_Korisnici SET Ime = 'tudje' WHERE UserID = 2", "Ime", Value::Text("moje"),
                       Outcome::Conflict, PendingRow::Status::Conflict},
        FailedSendCase{"refused", "", "Username", Value::Null(), Outcome::Refused, PendingRow::Status::Refused}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Trace, TheStateAfterAddAndAfterEditShowsTheEditModeAndTheFieldsOldAndNew) {
  Go(1);
  rs_->Fields("Ime").SetValue(Value::Text("Novo"));
  data::trace::RecordsetState state = listener_.LastState();
  EXPECT_EQ(state.recordset, rs_->Identity());
  EXPECT_EQ(state.cursorLocation, "adUseClient");
  EXPECT_EQ(state.cursorType, "adOpenStatic");
  EXPECT_EQ(state.lockType, "adLockBatchOptimistic");
  EXPECT_TRUE(state.connected);
  EXPECT_EQ(state.absolutePosition, 1);
  EXPECT_EQ(state.recordCount, 3);
  EXPECT_EQ(state.editMode, data::adEditInProgress);
  EXPECT_EQ(rs_->EditMode(), data::adEditInProgress);
  // The edit is already listed as pending before any send, with the value read from the database
  // beside the new one.
  ASSERT_EQ(state.pending.size(), 1u);
  EXPECT_EQ(state.pending[0].status, PendingRow::Status::Changed);
  ASSERT_EQ(state.pending[0].fields.size(), 1u);
  EXPECT_EQ(state.pending[0].fields[0].before, Value::Text("Ime1"));
  EXPECT_EQ(state.pending[0].fields[0].after, Value::Text("Novo"));

  // The new row goes after the three existing ones and becomes the current one, position 4 of 4.
  // The edit of row 1 stays pending, which makes two in all.
  rs_->AddNew();
  rs_->Fields("Username").SetValue(Value::Text("novi"));
  state = listener_.LastState();
  EXPECT_EQ(state.editMode, data::adEditAdd);
  EXPECT_EQ(state.recordCount, 4);
  EXPECT_EQ(state.absolutePosition, 4);
  EXPECT_EQ(state.pendingTotal, 2u);
  ASSERT_EQ(state.pending.size(), 2u);
  EXPECT_EQ(state.pending[1].status, PendingRow::Status::New);
  EXPECT_EQ(state.pending[1].position, 4);
  ASSERT_EQ(state.pending[1].fields.size(), 1u);
  EXPECT_EQ(state.pending[1].fields[0].after, Value::Text("novi"));

  // Row 1 still has its unsent change, yet the edit mode is none: it tells of an edit under way,
  // not of changes waiting to be sent.
  rs_->MoveFirst();
  EXPECT_EQ(listener_.LastState().editMode, data::adEditNone);
  // Deleting a row that already has a pending edit turns that entry from Changed to Deleted, still
  // first in the list.
  rs_->Delete();
  state = listener_.LastState();
  EXPECT_EQ(state.editMode, data::adEditDelete);
  EXPECT_EQ(state.pending[0].status, PendingRow::Status::Deleted);
}

TEST_F(Trace, AResyncReadsTheRowByItsKey) {
  Go(2);
  listener_.Take();
  rs_->Resync(data::adAffectCurrent);
  const std::vector<Event> events = listener_.Take();
  ASSERT_FALSE(events.empty());
  // The number of statements is left open. Whatever is sent must be a SELECT told under Resync.
  for (const Event& e : events) {
    EXPECT_EQ(e.call, "Resync");
    EXPECT_EQ(e.kind, EventKind::Statement);
    EXPECT_EQ(e.sql.str().rfind("SELECT", 0), 0u) << e.sql;
  }
  // The key of row 2 is the only value bound, so the row is looked up by its key and not by its
  // other fields.
  EXPECT_EQ(events[0].values, std::vector<Value>{Value::Integer(2)});
}

TEST_F(Trace, DetachingAndAttachingAgainAreTheirOwnEvents) {
  listener_.Take();
  // The fixture still holds the connection, so the same one can be attached again below.
  rs_->SetActiveConnection(nullptr);
  EXPECT_FALSE(listener_.LastState().connected);
  rs_->SetActiveConnection(connection_);
  EXPECT_TRUE(listener_.LastState().connected);
  EXPECT_EQ(Lines(listener_.Take()), (std::vector<std::string>{"attachment ActiveConnection: DETACH",
                                                               "attachment ActiveConnection: ATTACH"}));
}

// Rows beyond the first blocks are read on the reader's own thread; its
// reading is still told as part of the Open that began it, as the two
// statements that read the table ran: the last rows first, then the rest
// in order.
TEST(TraceOfABackgroundReading, IsToldAsPartOfTheOpeningOnceEveryRowIsRead) {
  TestDatabase db(5000);
  testsupport::RecordingListener listener;
  auto connection = db.Connect();
  auto rs = db.OpenClient(connection);
  rs->MoveLast();
  rs->SetActiveConnection(nullptr);  // waits for every row
  const std::vector<Event> events = listener.Take();
  // Finds an event by its exact SQL and gives the end iterator when there is none, so both results
  // are asserted before they are read.
  const auto told = [&](const std::string& sql) {
    return std::find_if(events.begin(), events.end(),
                        [&](const Event& e) { return e.kind == EventKind::Statement && e.sql == sql; });
  };
  // The tail takes at most 1928 rows from the end. With 5000 in the table, that leaves 3072 for
  // the reading in order, although its own text names no limit.
  const auto tail = told("SELECT * FROM tbl_Korisnici ORDER BY _rowid_ DESC LIMIT 1928");
  const auto reading = told("SELECT * FROM tbl_Korisnici ORDER BY _rowid_");
  ASSERT_NE(reading, events.end()) << ::testing::PrintToString(Lines(events));
  ASSERT_NE(tail, events.end()) << ::testing::PrintToString(Lines(events));
  EXPECT_EQ(reading->rows + tail->rows, 5000);
  for (const auto& e : {*reading, *tail}) {
    EXPECT_EQ(e.call, "Recordset.Open");
    EXPECT_EQ(e.recordset, rs->Identity());
  }
  EXPECT_EQ(listener.LastState().recordCount, 5000);
  EXPECT_EQ(listener.LastState().absolutePosition, 5000);
}

// Two threads send at once, each its own rows through its own statements
// (a group of rows in one, the rest one by one): every run's event carries
// only its own thread's rows' values, in that thread's order, as the sink
// tells them one at a time.
TEST(TraceFromTwoThreads, EachRunCarriesItsOwnRowsValuesInItsThreadsOrder) {
  constexpr int kRows = 300;
  const std::string prefixes[] = {"Ana čćšžđ ", "Đorđe ČĆŠŽĐ "};
  // A database for each thread, so that neither send waits for the other's write lock or touches
  // its rows.
  TestDatabase dbs[2] = {TestDatabase(kRows), TestDatabase(kRows)};
  testsupport::RecordingListener listener(false);
  std::vector<std::thread> threads;
  // The thread takes t by copy, since the loop changes its variable while earlier threads may
  // still be running.
  for (int t = 0; t < 2; ++t)
    threads.emplace_back([&, t] {
      auto connection = dbs[t].Connect();
      auto rs = dbs[t].OpenClient(connection);
      for (int row = 1; row <= kRows; ++row) {
        rs->Move(row - 1, data::adBookmarkFirst);
        rs->Fields("Ime").SetValue(Value::Text(prefixes[t] + std::to_string(row)));
      }
      rs->UpdateBatch();
    });
  // Both senders have to end before the events are read and before the locals they use by
  // reference go out of scope.
  for (auto& thread : threads) thread.join();
  // The row number each thread's next value must carry.
  int next[2] = {1, 1};
  for (const Event& e : listener.Events()) {
    if (e.kind != EventKind::Statement || e.sql.str().rfind("UPDATE", 0) != 0) continue;
    int ofThread = -1;
    for (const Value& v : e.values)
      for (int t = 0; t < 2; ++t)
        if (v.kind() == Value::Kind::Text && v.AsText().rfind(prefixes[t], 0) == 0) {
          // One event may hold a group of rows, but all of them from the same thread.
          EXPECT_TRUE(ofThread == -1 || ofThread == t) << "two threads' rows in one event";
          ofThread = t;
          // The number follows the prefix, so a text ending in "17" belongs to row 17, and the
          // same event must also bind the key 17.
          const int row = std::stoi(v.AsText().substr(prefixes[t].size()));
          EXPECT_EQ(row, next[t]) << Line(e);
          next[t] = row + 1;
          EXPECT_NE(std::find(e.values.begin(), e.values.end(), Value::Integer(row)), e.values.end()) << Line(e);
        }
    ASSERT_NE(ofThread, -1) << Line(e);
  }
  // Each row was compared with the expected number on the way. Ending at 301 adds that no rows are
  // missing at the end.
  EXPECT_EQ(next[0], kRows + 1);
  EXPECT_EQ(next[1], kRows + 1);
}

TEST_F(Trace, ARequeryIsItsOwnReadingAndFailedOpeningsAreRefused) {
  listener_.Take();
  // The same two statements as at the opening, now told under the call that sent them again.
  rs_->Requery();
  EXPECT_EQ(Lines(listener_.Take()),
            (std::vector<std::string>{"statement Requery: SELECT count(*) FROM (\nSELECT * FROM tbl_Korisnici\n) [1]",
                                      "statement Requery: SELECT * FROM tbl_Korisnici [3]"}));
  // Opened without the client cursor, so no count goes first and the refused statement is the only
  // event.
  data::Recordset noTable;
  EXPECT_THROW(noTable.Open("SELECT * FROM tbl_Nema", connection_), data::RuntimeError);
  const std::vector<Event> refused = listener_.Take();
  ASSERT_EQ(refused.size(), 1u) << ::testing::PrintToString(Lines(refused));
  EXPECT_EQ(Line(refused[0]), "statement Recordset.Open: SELECT * FROM tbl_Nema [0] refused");
  EXPECT_NE(refused[0].reason.find("tbl_Nema"), std::string::npos) << refused[0].reason;

  // The file does not exist. The failed opening is told all the same, as a connection event marked
  // refused.
  data::Connection missing;
  EXPECT_THROW(missing.Open(datatest::ConnectionStringFor(db_.Folder().Path() / "nothing-here.mdb")), data::RuntimeError);
  const std::vector<Event> events = listener_.Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::Connection);
  EXPECT_EQ(events[0].outcome, Outcome::Refused);
}

}  // namespace
