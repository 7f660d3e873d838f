// What the trace tells is what the engine ran: the chapters' main actions
// on both engines, with what each engine really ran taken from the engine
// itself (SQLite's trace hook on every handle it opens, the server's own
// log of every statement), compared with every statement and transaction
// step the trace told, text for text.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tests/engines/Backend.h"
#include "data/recordset/SnapshotReader.h"
#include "tests/support/ReadingHeld.h"
#include "tests/support/RecordingListener.h"

namespace {

using data::Value;
using enginetest::Engine;

// Every statement any SQLite handle of this process runs while `recording`.
struct SqliteRuns {
  std::mutex mutex;
  std::vector<std::string> texts;
  std::set<void*> running;
  std::atomic<bool> recording{false};
};
SqliteRuns& Runs() {
  static SqliteRuns runs;
  return runs;
}

// SQLite tells a statement as it begins to run, and again for each
// trigger's or foreign key action's program inside it (a named trigger as a
// comment, an action under the statement's own text) until it ends.
int TraceStatement(unsigned what, void*, void* statement, void* text) {
  std::lock_guard lock(Runs().mutex);
  if (what == SQLITE_TRACE_PROFILE) {
    Runs().running.erase(statement);
    return 0;
  }
  if (!Runs().running.insert(statement).second || !Runs().recording) return 0;
  const char* sql = static_cast<const char*>(text);
  Runs().texts.emplace_back(sql ? sql : "");
  return 0;
}

int TraceEveryHandle(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_PROFILE, TraceStatement, nullptr);
  return SQLITE_OK;
}

// The statements the server's log shows run by the program's sessions (its
// application name), from `offset` on: simple ones ("statement: ...") and
// runs of prepared ones ("execute <name>: ..."), each possibly of many lines.
std::vector<std::string> ServerRuns(const std::filesystem::path& log, std::streamoff offset) {
  std::ifstream in(log, std::ios::binary);
  in.seekg(offset);
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  constexpr std::string_view kStart = "@@tralmona|";
  std::vector<std::string> runs;
  for (std::size_t at = text.find("@@"); at != std::string::npos;) {
    const std::size_t next = text.find("\n@@", at);
    std::string entry = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next == std::string::npos ? next : next + 1;
    if (entry.rfind(kStart, 0) != 0) continue;
    while (!entry.empty() && entry.back() == '\n') entry.pop_back();
    // The log starts each further line of a message with a tab.
    for (std::size_t tab = entry.find("\n\t"); tab != std::string::npos; tab = entry.find("\n\t", tab + 1))
      entry.erase(tab + 1, 1);
    for (std::string_view marker : {"LOG:  statement: ", "LOG:  execute "}) {
      const std::size_t m = entry.find(marker);
      if (m == std::string::npos) continue;
      std::string sql = entry.substr(m + marker.size());
      if (marker == std::string_view("LOG:  execute ")) sql = sql.substr(sql.find(": ") + 2);
      runs.push_back(sql);
    }
  }
  return runs;
}

class ToldAsRan : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server) {
      if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    }
    // The server's log tells what ran: no other test may run statements there.
    db_ = enginetest::SampleAlone(GetParam());
    if (GetParam() == Engine::File) {
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(TraceEveryHandle));
    } else {
      db_->Exec("ALTER SYSTEM SET log_statement = 'all'");
      db_->Exec("ALTER SYSTEM SET log_min_duration_statement = 0");
      db_->Exec("ALTER SYSTEM SET log_line_prefix = '@@%a|'");
      db_->Exec("SELECT pg_reload_conf()");
      // Each new session reads the settings again once the server has.
      for (int i = 0; i < 200 && db_->Scalar("SELECT current_setting('log_line_prefix')") != "@@%a|"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      log_ = std::filesystem::path(db_->Scalar("SELECT current_setting('data_directory')")).parent_path() / "server.log";
      ASSERT_TRUE(std::filesystem::exists(log_)) << log_;
    }
  }
  void TearDown() override {
    Runs().recording = false;
    if (GetParam() == Engine::File) sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(TraceEveryHandle));
  }

  void Start() {
    if (GetParam() == Engine::File) {
      std::lock_guard lock(Runs().mutex);
      Runs().texts.clear();
      Runs().recording = true;
    } else {
      logOffset_ = static_cast<std::streamoff>(std::filesystem::file_size(log_));
    }
  }
  std::vector<std::string> Ran() {
    if (GetParam() == Engine::Server) return ServerRuns(log_, logOffset_);
    Runs().recording = false;
    std::lock_guard lock(Runs().mutex);
    std::vector<std::string> texts;
    for (const std::string& t : Runs().texts)
      // SQLite's own statements inside ours, which no code of ours runs: the
      // reading of a file's schema, a table-valued pragma's pragma, a trigger's body.
      if (t.rfind("SELECT*FROM\"", 0) != 0 && t.rfind("PRAGMA table_info='", 0) != 0 && t.rfind("--", 0) != 0)
        texts.push_back(t);
    return texts;
  }

  std::unique_ptr<enginetest::Backend> db_;
  std::filesystem::path log_;
  std::streamoff logOffset_ = 0;
};

void Go(data::Recordset& rs, long userId) {
  rs.MoveFirst();
  while (!rs.Eof() && rs.Fields("UserID").GetValue().AsInteger() != userId) rs.MoveNext();
}

// The chapters' work: a forward-only walk (3.2 to 3.4), a client recordset
// edited, added to, deleted from and sent, a send that meets another
// writer's change and the conflict read again (3.5, 3.6), a Requery.
void ChaptersMainActions(const enginetest::Backend& db) {
  auto connection = db.Connect();
  {
    data::Recordset stream;
    stream.Open("SELECT * FROM tbl_Korisnici", connection);
    while (!stream.Eof()) stream.MoveNext();
    stream.Close();
  }
  auto rs = db.OpenClient(connection);
  rs->MoveLast();
  Go(*rs, 3);
  rs->Fields("Ime").SetValue(Value::Text("Treći"));
  rs->UpdateBatch();

  auto other = db.Connect();
  auto theirs = db.OpenClient(other);
  Go(*theirs, 4);
  theirs->Fields("Telefon").SetValue(Value::Text("tudji"));
  theirs->UpdateBatch();
  theirs->Close();
  other->Close();

  Go(*rs, 4);
  rs->Fields("Telefon").SetValue(Value::Text("moj"));
  try {
    rs->UpdateBatch();
    ADD_FAILURE() << "the other writer's change was overwritten";
  } catch (const data::RuntimeError&) {
  }
  rs->Resync(data::adAffectAll, data::adResyncUnderlyingValues);
  rs->UpdateBatch();

  rs->AddNew();
  rs->Fields("Username").SetValue(Value::Text("novi"));
  rs->Fields("Ime").SetValue(Value::Text("Novi"));
  rs->UpdateBatch();
  Go(*rs, 9);
  rs->Delete();
  rs->UpdateBatch();
  rs->Requery();
  rs->MoveLast();
  rs->Close();
  connection->Close();
}

std::vector<std::string> ToldStatements(const std::vector<data::trace::Event>& events) {
  std::vector<std::string> told;
  for (const data::trace::Event& e : events)
    if (e.kind == data::trace::EventKind::Statement || e.kind == data::trace::EventKind::Transaction)
      told.push_back(e.sql.str());
  return told;
}

TEST_P(ToldAsRan, EveryStatementThatRanIsToldAndNothingElse) {
  testsupport::RecordingListener listener(false, true);
  Start();
  ChaptersMainActions(*db_);
  std::vector<std::string> told = ToldStatements(listener.Take());
  std::vector<std::string> ran = Ran();
  ASSERT_FALSE(ran.empty());
  std::sort(told.begin(), told.end());
  std::sort(ran.begin(), ran.end());
  std::vector<std::string> notTold, notRun;
  std::set_difference(ran.begin(), ran.end(), told.begin(), told.end(), std::back_inserter(notTold));
  std::set_difference(told.begin(), told.end(), ran.begin(), ran.end(), std::back_inserter(notRun));
  EXPECT_TRUE(notTold.empty()) << "ran, not told:\n" << ::testing::PrintToString(notTold);
  EXPECT_TRUE(notRun.empty()) << "told, not run:\n" << ::testing::PrintToString(notRun);
}

// A large table's row far ahead of the reading in order, asked for while that
// reading is held after its first block: the file's engine reads its block
// directly, and each of those runs is told as it ran.
TEST_P(ToldAsRan, AFarRowReadDirectlyIsToldAsItRan) {
  db_->Exec(
      "INSERT INTO tbl_Korisnici (\"Username\", \"Ime\") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
      "WHERE i < 12000) SELECT 'many' || i, 'Ime' || i FROM n");
  testsupport::RecordingListener listener(false, true);
  Start();
  {
    testsupport::ReadingHeld held;
    std::mutex mutex;
    std::condition_variable askedNow;
    bool asked = false;
    data::SetAskObserver([&](std::int64_t) {
      std::lock_guard lock(mutex);
      asked = true;
      askedNow.notify_all();
    });
    auto connection = db_->Connect();
    auto rs = db_->OpenClient(connection);
    held.WaitUntilHeld();
    const long rows = rs->RecordCount();
    std::thread asking([&] { (void)rs->CellValue(rows / 2, 0); });
    {
      std::unique_lock lock(mutex);
      askedNow.wait_for(lock, std::chrono::seconds(30), [&] { return asked; });
    }
    held.Release();
    asking.join();
    data::SetAskObserver(nullptr);
    rs->MoveLast();
    rs->Close();
    connection->Close();
  }
  const std::vector<data::trace::Event> events = listener.Take();
  std::vector<std::string> told = ToldStatements(events);
  std::vector<std::string> ran = Ran();
  if (GetParam() == Engine::File) {
    EXPECT_TRUE(std::any_of(told.begin(), told.end(), [](const std::string& s) { return s.find("OFFSET ?2") != s.npos; }))
        << "the far row's block was not read directly";
  }
  // A statement with parameters is told with the values it ran with.
  for (const data::trace::Event& e : events) {
    if (e.kind == data::trace::EventKind::Statement && e.sql.str().find("?2") != std::string::npos) {
      EXPECT_GE(e.values.size(), 2u) << e.sql.str();
    }
  }
  std::sort(told.begin(), told.end());
  std::sort(ran.begin(), ran.end());
  EXPECT_EQ(told, ran);
}

// What the engine ran for itself is marked so; the learner's work is not.
TEST_P(ToldAsRan, TheEnginesOwnStatementsAreMarked) {
  testsupport::RecordingListener listener(false, true);
  ChaptersMainActions(*db_);
  bool engineOwn = false, learnersTransaction = false;
  for (const data::trace::Event& e : listener.Take()) {
    if (e.origin == data::trace::Origin::Engine) {
      engineOwn = true;
      EXPECT_EQ(e.sql.str().find("UPDATE"), std::string::npos) << e.sql.str();
    }
    if (e.kind == data::trace::EventKind::Transaction && e.call == "UpdateBatch") {
      learnersTransaction = true;
      EXPECT_EQ(e.origin, data::trace::Origin::Learner) << e.sql.str();
    }
  }
  EXPECT_TRUE(engineOwn);
  EXPECT_TRUE(learnersTransaction);
}

INSTANTIATE_TEST_SUITE_P(Engines, ToldAsRan, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) { return enginetest::NameOf(info.param); });

}  // namespace
