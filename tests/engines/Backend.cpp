#include "tests/engines/Backend.h"

#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/data/TestDatabase.h"
#include "tests/support/PgCluster.h"
#include "tests/support/RawConnection.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UsersFile.h"

namespace enginetest {

namespace {

class FileBackend final : public Backend {
 public:
  FileBackend() : file_(folder_ / "db1.mdb") { testsupport::MakeSampleDatabase(file_); }
  Engine Kind() const override { return Engine::File; }
  std::string ConnectionString() const override { return datatest::ConnectionStringFor(file_); }
  void Exec(const std::string& sql) const override {
    testsupport::RawConnection db(file_);
    if (db.Exec(sql) != SQLITE_OK) throw std::runtime_error("test SQL failed: " + db.LastMessage() + " in: " + sql);
  }
  std::string Scalar(const std::string& sql) const override { return datatest::TestDatabase::ScalarIn(file_, sql); }

 private:
  testsupport::TempFolder folder_;
  std::filesystem::path file_;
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

// A copy of the sample's template: a few milliseconds, where a database
// filled by the sample's script each time took a good part of a second.
class ServerBackend final : public Backend {
 public:
  ServerBackend() : database_(Cluster().CreateDatabase(testsupport::kSampleTemplate)) {}
  ~ServerBackend() override {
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

}  // namespace

std::string NameOf(Engine engine) { return engine == Engine::File ? "File" : "Server"; }

std::shared_ptr<data::Connection> Backend::Connect() const {
  auto c = std::make_shared<data::Connection>();
  c->Open(ConnectionString(), "", "", data::adConnectUnspecified);
  return c;
}

std::unique_ptr<data::Recordset> Backend::OpenClient(const std::shared_ptr<data::Connection>& connection,
                                                     const std::string& source) const {
  auto rs = std::make_unique<data::Recordset>();
  rs->SetCursorLocation(data::adUseClient);
  rs->Open(source, connection, data::adOpenDynamic, data::adLockBatchOptimistic, data::adCmdUnspecified);
  return rs;
}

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
  if (engine == Engine::File) return std::make_unique<FileBackend>();
  return std::make_unique<ServerBackend>();
}

}  // namespace enginetest
