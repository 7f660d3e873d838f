#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A PostgreSQL cluster of a test's own: made with initdb in a fresh
// temporary folder, listening on a Unix socket in that folder only (no TCP),
// run by an unprivileged user when the tests run as root (the server refuses
// root), and stopped and removed with the object. A guard process stops and
// removes it as well once its owner has ended, however the owner ended.
//
// The superuser "postgres" logs in without a password; every other role
// must give its password (scram-sha-256).
class PgCluster {
 public:
  // The folder of the server's programs (initdb, pg_ctl, postgres), or
  // nothing when they are not installed.
  static std::optional<std::filesystem::path> ServerPrograms();

  // Owned by the process `owner`, this one unless told: its guard waits for that
  // process. Made by initdb, or as a copy of `templateData` (SaveAsTemplate), which
  // takes a fraction of the time. Throws std::runtime_error, with the server's
  // log, when it cannot start.
  explicit PgCluster(pid_t owner = getpid(), const std::filesystem::path& templateData = {});
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // A cluster started elsewhere, as a state file written by WriteState names
  // it; nothing when there is none or its server does not answer. The object
  // neither stops nor removes it.
  static std::unique_ptr<PgCluster> Attach(const std::filesystem::path& stateFile);
  void WriteState(const std::filesystem::path& stateFile) const;
  // Leaves the cluster running when the object goes; its guard still stops it with its owner.
  void Keep() noexcept { owned_ = false; }
  // Stops the cluster and removes its folder, for good.
  void Remove();
  // A copy of the cluster's data as it is now, to make other clusters from; its folder.
  std::filesystem::path SaveAsTemplate();
  // The copy SaveAsTemplate made, or an empty path.
  std::filesystem::path TemplateData() const;

  void Stop();   // a fast shutdown: sessions are ended, nothing half-written stays
  void Start();  // again, on the same data

  const std::filesystem::path& SocketFolder() const noexcept { return folder_; }
  int Port() const noexcept { return port_; }
  // postgresql:///DB?host=<folder>&port=<port>
  std::string Uri(const std::string& database) const;
  std::string ConnectionString(const std::string& database, const std::string& user = "postgres") const;

  // A fresh database, empty or a copy of `templateDatabase`; its name, which no
  // other process's database on the cluster has.
  std::string CreateDatabase(const std::string& templateDatabase = "");
  void DropDatabase(const std::string& database);
  // The database kSampleTemplate with the shipped sample, to be copied by CreateDatabase.
  void CreateSampleTemplate();
  // Runs SQL as the superuser; throws with the server's message when it fails.
  void Exec(const std::string& database, const std::string& sql) const;
  // Rows of a query as text, Null as "NULL".
  std::vector<std::vector<std::string>> Rows(const std::string& database, const std::string& sql) const;
  std::string Scalar(const std::string& database, const std::string& sql) const;

 private:
  struct AttachTo {};
  PgCluster(AttachTo, std::filesystem::path folder, int port);
  void Run(const std::vector<std::string>& command) const;

  std::filesystem::path programs_;
  std::filesystem::path folder_;
  int port_ = 0;
  bool running_ = false;
  bool owned_ = true;
  int databases_ = 0;
};

// The shipped sample as a template database.
inline constexpr char kSampleTemplate[] = "tralmona_sample";

// The sample's PostgreSQL script, as the program ships it.
std::string ServerSampleScript();

}  // namespace testsupport
