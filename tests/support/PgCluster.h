#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A PostgreSQL cluster of a test's own: made with initdb in a fresh
// temporary folder, listening on a Unix socket in that folder only (no TCP),
// run by an unprivileged user when the tests run as root (the server refuses
// root), and stopped and removed with the object.
//
// The superuser "postgres" logs in without a password; every other role
// must give its password (scram-sha-256).
class PgCluster {
 public:
  // The folder of the server's programs (initdb, pg_ctl, postgres), or
  // nothing when they are not installed.
  static std::optional<std::filesystem::path> ServerPrograms();

  PgCluster();  // throws std::runtime_error, with the server's log, when it cannot start
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  void Stop();   // a fast shutdown: sessions are ended, nothing half-written stays
  void Start();  // again, on the same data

  const std::filesystem::path& SocketFolder() const noexcept { return folder_; }
  int Port() const noexcept { return port_; }
  // postgresql:///DB?host=<folder>&port=<port>
  std::string Uri(const std::string& database) const;
  std::string ConnectionString(const std::string& database, const std::string& user = "postgres") const;

  // A fresh, empty database; its name.
  std::string CreateDatabase();
  // Runs SQL as the superuser; throws with the server's message when it fails.
  void Exec(const std::string& database, const std::string& sql) const;
  // Rows of a query as text, Null as "NULL".
  std::vector<std::vector<std::string>> Rows(const std::string& database, const std::string& sql) const;
  std::string Scalar(const std::string& database, const std::string& sql) const;

 private:
  void Run(const std::vector<std::string>& command) const;

  std::filesystem::path programs_;
  std::filesystem::path folder_;
  int port_ = 0;
  bool running_ = false;
  int databases_ = 0;
};

// The sample's PostgreSQL script, as the program ships it.
std::string ServerSampleScript();

}  // namespace testsupport
