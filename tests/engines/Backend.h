#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "tests/support/TempFolder.h"

namespace testsupport {
class PgCluster;
}

namespace enginetest {

// The engines a database of a test can be on.
enum class Engine { File, Server };
std::string NameOf(Engine engine);

// A database of one test's own, on either engine, and what a test does with
// it: connect as the windows do, open a client recordset, and act as another
// program on a connection of its own.
//
// SQL written by a test runs on both engines when its column names are
// quoted ("UserID"); the tables' and saved queries' names are not.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual Engine Kind() const = 0;
  virtual std::string ConnectionString() const = 0;
  // Another program: runs SQL on a connection of its own.
  virtual void Exec(const std::string& sql) const = 0;
  // The first value of the first row, as text ("NULL" for Null, "" without a row).
  virtual std::string Scalar(const std::string& sql) const = 0;

  std::shared_ptr<data::Connection> Connect() const;
  // A client recordset opened as the record windows open theirs.
  std::unique_ptr<data::Recordset> OpenClient(const std::shared_ptr<data::Connection>& connection,
                                              const std::string& source = "SELECT * FROM tbl_Korisnici") const;
};

// A database file of the test's own, db1.mdb in a fresh folder, made by
// what derives from it.
class FileDatabase : public Backend {
 public:
  Engine Kind() const override { return Engine::File; }
  std::string ConnectionString() const override { return ConnectionStringFor(path_); }
  void Exec(const std::string& sql) const override;
  std::string Scalar(const std::string& sql) const override { return ScalarIn(path_, sql); }

  const std::filesystem::path& Path() const noexcept { return path_; }
  const testsupport::TempFolder& Folder() const noexcept { return folder_; }

  static std::string ConnectionStringFor(const std::filesystem::path& file);
  static std::string ScalarIn(const std::filesystem::path& file, const std::string& sql);

 protected:
  FileDatabase() : path_(folder_ / "db1.mdb") {}

 private:
  testsupport::TempFolder folder_;
  std::filesystem::path path_;
};

// The shipped sample (two tables, two saved queries, the shipped rows) in a
// database of the test's own: a fresh file, or a fresh database on the test
// program's throwaway server cluster.
std::unique_ptr<Backend> SampleOn(Engine engine);

// The same, on a server cluster of the test's own: for a test that changes
// the server's settings or reads its log.
std::unique_ptr<Backend> SampleAlone(Engine engine);

// Why the server half cannot run on this machine; empty when it can.
std::string WhyNoServer();

// A parameterised test on each engine, with the sample in a database of its
// own (SampleOn); skipped, with the reason, on an engine this machine cannot
// run. A test's own SetUp calls this one first and stops when it skipped.
class SampleOnEachEngine : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (OnServer())
      if (const std::string why = WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
    db_ = SampleOn(GetParam());
  }
  bool OnServer() const { return GetParam() == Engine::Server; }

  std::unique_ptr<Backend> db_;
};

// A cluster for one test alone, for a test that stops it: a copy of the
// template CTest made for the program's tests, or, without one, made afresh.
std::unique_ptr<testsupport::PgCluster> ClusterOfItsOwn();

}  // namespace enginetest
