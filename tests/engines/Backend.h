#pragma once

#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace enginetest {

// The engines every case of the shared table runs on.
enum class Engine { File, Server };
std::string NameOf(Engine engine);

// The shipped sample (two tables, two saved queries, the shipped rows) in a
// database of the test's own: a fresh file, or a fresh database on a
// throwaway server cluster that this process starts and stops itself.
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
  std::unique_ptr<data::Recordset> OpenClient(const std::shared_ptr<data::Connection>& connection,
                                              const std::string& source = "SELECT * FROM tbl_Korisnici") const;
};

// Why the server half cannot run on this machine; empty when it can.
std::string WhyNoServer();

std::unique_ptr<Backend> SampleOn(Engine engine);

}  // namespace enginetest
