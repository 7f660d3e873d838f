// The sample on either engine; the server's half on the test program's one cluster.
#include <unistd.h>

#include "tests/engines/Backend.h"
#include "tests/support/PgCluster.h"
#include "tests/support/UsersFile.h"

namespace enginetest {

namespace {

class SampleFile final : public FileDatabase {
 public:
  SampleFile() { testsupport::MakeSampleDatabase(Path()); }
};

// The test program's one cluster: the one CTest started for all its tests,
// or, when the program runs by hand, one of its own, started at the first
// case that needs it and stopped when the program ends.
testsupport::PgCluster& Cluster() {
  static const std::unique_ptr<testsupport::PgCluster> cluster = [] {
#ifdef TRALMONA_TEST_CLUSTER_STATE
    if (auto shared = testsupport::PgCluster::Attach(TRALMONA_TEST_CLUSTER_STATE)) return shared;
#endif
    auto own = std::make_unique<testsupport::PgCluster>();
    own->CreateSampleTemplate();
    return own;
  }();
  return *cluster;
}

// A copy of the sample's template: a tenth of a second, where a database
// filled by the sample's script each time took most of one.
class ServerDatabase final : public Backend {
 public:
  ServerDatabase() : database_(Cluster().CreateDatabase(testsupport::kSampleTemplate)) {}
  ~ServerDatabase() override {
    try {
      Cluster().DropDatabase(database_);  // a shared cluster would otherwise fill the temporary folder
    } catch (...) {
    }
  }
  Engine Kind() const override { return Engine::Server; }
  std::string ConnectionString() const override { return Cluster().ConnectionString(database_); }
  void Exec(const std::string& sql) const override { Cluster().Exec(database_, sql); }
  std::string Scalar(const std::string& sql) const override { return Cluster().Scalar(database_, sql); }

 private:
  std::string database_;
};

// The sample on a cluster of the test's own, whose settings and log no other
// test shares.
class OwnServerDatabase final : public Backend {
 public:
  OwnServerDatabase() : cluster_(ClusterOfItsOwn()), database_(cluster_->CreateDatabase()) {
    cluster_->Exec(database_, testsupport::ServerSampleScript());
  }
  Engine Kind() const override { return Engine::Server; }
  std::string ConnectionString() const override { return cluster_->ConnectionString(database_); }
  void Exec(const std::string& sql) const override { cluster_->Exec(database_, sql); }
  std::string Scalar(const std::string& sql) const override { return cluster_->Scalar(database_, sql); }

 private:
  std::unique_ptr<testsupport::PgCluster> cluster_;
  std::string database_;
};

}  // namespace

std::string WhyNoServer() {
  if (testsupport::PgCluster::ServerPrograms()) return "";
  return "the PostgreSQL server programs (initdb, pg_ctl) are not installed, so the cases run on the file only; "
         "scripts/install-deps.sh installs them";
}

std::unique_ptr<testsupport::PgCluster> ClusterOfItsOwn() {
#ifdef TRALMONA_TEST_CLUSTER_STATE
  if (const auto shared = testsupport::PgCluster::Attach(TRALMONA_TEST_CLUSTER_STATE))
    if (const auto data = shared->TemplateData(); !data.empty())
      return std::make_unique<testsupport::PgCluster>(getpid(), data);
#endif
  return std::make_unique<testsupport::PgCluster>();
}

std::unique_ptr<Backend> SampleOn(Engine engine) {
  if (engine == Engine::File) return std::make_unique<SampleFile>();
  return std::make_unique<ServerDatabase>();
}

std::unique_ptr<Backend> SampleAlone(Engine engine) {
  if (engine == Engine::File) return std::make_unique<SampleFile>();
  return std::make_unique<OwnServerDatabase>();
}

}  // namespace enginetest
