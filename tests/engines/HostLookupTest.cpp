// A server named by a host name: the program looks the name up itself,
// within its own connect limit and with the window painting, since libpq's
// look-up waits as long as the system's resolver likes. The names here are
// answered by resolvers of the test's own (every address they give is this
// machine's); "localhost" goes through the system's.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "data/connection/Connection.h"
#include "data/engine/ServerWait.h"
#include "data/engine/postgres/HostLookup.h"
#include "data/errors/RuntimeError.h"
#include "tests/engines/Backend.h"
#include "tests/support/LinkProxy.h"
#include "tests/support/PgCluster.h"
#include "tests/support/TempFolder.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kConnectLimit{1000};

// A classroom's name server: it knows the teacher's machine only.
std::vector<std::string> Classroom(const std::string& name, std::string* why) {
  if (name == "teacher.classroom.invalid") return {"127.0.0.1"};
  *why = "Name or service not known";
  return {};
}

// A name server that never answers, until the test ends and lets it go.
std::mutex silentMutex;
std::condition_variable silentReleased;
bool silentGo = false;
std::vector<std::string> NeverAnswers(const std::string&, std::string* why) {
  std::unique_lock lock(silentMutex);
  silentReleased.wait(lock, [] { return silentGo; });
  *why = "the test ended";
  return {};
}

// Stands in for the window's note: asks to stop after a few rounds.
class StopsSoon final : public data::engine::WaitObserver {
 public:
  void WaitBegins() override { ++begun; }
  bool KeepWaiting() override { return ++rounds < 3; }
  void WaitEnds() override { ++ended; }
  int begun = 0, rounds = 0, ended = 0;
};

class HostLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    {
      std::lock_guard lock(silentMutex);
      silentGo = false;
    }
    setenv("PGPASSFILE", (folder_ / "no-such-file").c_str(), 1);
    data::engine::ServerTimeLimits limits;
    limits.connect = kConnectLimit;
    limits.noticeAfter = milliseconds(100);
    data::engine::SetServerTimeLimits(limits);
    cluster_ = std::make_unique<testsupport::PgCluster>();
    database_ = cluster_->CreateDatabase();
    proxy_ = std::make_unique<testsupport::LinkProxy>(cluster_->SocketFolder() /
                                                      (".s.PGSQL." + std::to_string(cluster_->Port())));
  }
  void TearDown() override {
    data::engine::postgres::SetNameResolver(nullptr);
    data::engine::SetServerTimeLimits({});
    data::engine::SetWaitObserver(nullptr);
    {
      std::lock_guard lock(silentMutex);
      silentGo = true;
    }
    silentReleased.notify_all();
  }

  std::string At(const std::string& hosts) const {
    return "Provider=PostgreSQL;Data Source=postgresql://" + hosts + ":" + std::to_string(proxy_->Port()) + "/" +
           database_ + ";User ID=postgres";
  }
  // What opening says: empty when the connection opened.
  std::string Open(const std::string& hosts, milliseconds* took = nullptr) {
    data::Connection c;
    const auto start = Clock::now();
    std::string said;
    try {
      c.Open(At(hosts));
    } catch (const data::RuntimeError& e) {
      said = e.Description();
    }
    if (took) *took = std::chrono::duration_cast<milliseconds>(Clock::now() - start);
    return said;
  }

  testsupport::TempFolder folder_;
  std::unique_ptr<testsupport::PgCluster> cluster_;
  std::unique_ptr<testsupport::LinkProxy> proxy_;
  std::string database_;
};

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Names libpq could not look up on its own: the program's addresses are the
// ones it connects to, and a name without any is passed over for the next.
TEST_F(HostLookup, TheProgramsLookUpIsTheOneTheConnectionUses) {
  data::engine::postgres::SetNameResolver(Classroom);
  for (const char* hosts : {"teacher.classroom.invalid", "nowhere.invalid,teacher.classroom.invalid"}) {
    SCOPED_TRACE(hosts);
    EXPECT_EQ(Open(hosts), "");
  }
  data::engine::postgres::SetNameResolver(nullptr);
  EXPECT_EQ(Open("localhost"), "") << "the system's own resolver";
}

TEST_F(HostLookup, ANameWithoutAnAddressIsRefusedAtOnceByName) {
  data::engine::postgres::SetNameResolver(Classroom);
  milliseconds took{};
  const std::string said = Open("nowhere.invalid", &took);
  EXPECT_TRUE(Holds(said, "no address was found for \"nowhere.invalid\": Name or service not known")) << said;
  EXPECT_TRUE(Holds(said, "nowhere.invalid:" + std::to_string(proxy_->Port()))) << said;
  EXPECT_LT(took, kConnectLimit);
}

// A name server that never answers, left alone and then stopped with
// "Prekini": either way the connection ends within the program's limits.
TEST_F(HostLookup, ANameServerThatNeverAnswersHoldsNoConnectionPastItsLimit) {
  data::engine::postgres::SetNameResolver(NeverAnswers);
  milliseconds took{};
  std::string said = Open("teacher.classroom.invalid", &took);
  EXPECT_TRUE(Holds(said, "did not succeed within 1 s (looking up the address of \"teacher.classroom.invalid\")"))
      << said;
  EXPECT_GE(took, kConnectLimit);
  EXPECT_LT(took, kConnectLimit + milliseconds(700));

  StopsSoon person;
  data::engine::SetWaitObserver(&person);
  said = Open("teacher.classroom.invalid", &took);
  EXPECT_TRUE(Holds(said, "was stopped with \"Prekini\"")) << said;
  EXPECT_LT(took, kConnectLimit);
  EXPECT_EQ(person.begun, 1);
  EXPECT_EQ(person.ended, 1);
}

}  // namespace
