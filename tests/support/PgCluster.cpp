/*
 * Runs a throwaway PostgreSQL server in a temporary folder that holds its data, its logs and its
 * Unix socket. The owning constructor starts the guard, fills the data folder by initdb or from a
 * template, and starts the server; the destructor stops it and removes the folder. Attach instead
 * joins a server that another process described with WriteState, and leaves it running. Server
 * commands go through Run as child processes, while SQL goes over a libpq connection opened for
 * each call as the user postgres.
 */
#include "tests/support/PgCluster.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <libpq-fe.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Guard.h"

namespace testsupport {

namespace {

// The PostgreSQL server refuses to run as root, so under root its commands run as this user.
constexpr const char* kUnprivileged = "nobody";

// A file that cannot be opened gives an empty text, so Run can quote the server's log even before
// there is one.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A port number from the process id, so that clusters of parallel tests name their sockets apart.
int PortFor(pid_t pid) { return 20000 + static_cast<int>(pid % 20000); }

struct Connection {
  explicit Connection(const std::string& uri) : conn(PQconnectdb(uri.c_str())) {
    if (PQstatus(conn) != CONNECTION_OK) {
      // Copied before PQfinish frees it. The connection is finished here because a constructor
      // that throws gets no destructor call.
      const std::string why = PQerrorMessage(conn);
      PQfinish(conn);
      throw std::runtime_error("cannot connect to the test cluster: " + why);
    }
  }
  ~Connection() { PQfinish(conn); }
  PGconn* conn;
};

// The server's user must own what it reads and writes.
void GiveToServer(const std::filesystem::path& path) {
  // Without root the server runs as the test's own user, who already owns the files.
  if (geteuid() != 0) return;
  const passwd* user = getpwnam(kUnprivileged);
  if (!user || chown(path.c_str(), user->pw_uid, user->pw_gid) != 0)
    throw std::runtime_error("cannot give " + path.string() + " to the user " + std::string(kUnprivileged));
}

}  // namespace

// Picks the highest version that has both programs. Folder names are compared as numbers, so 16
// beats 9, which would sort last as text. A missing base folder gives an empty loop, not an
// exception, because of `ec`.
std::optional<std::filesystem::path> PgCluster::ServerPrograms() {
  std::error_code ec;
  std::optional<std::filesystem::path> best;
  int bestVersion = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec)) {
    const auto bin = entry.path() / "bin";
    int version = 0;
    try {
      version = std::stoi(entry.path().filename().string());
    } catch (...) {
      continue;
    }
    if (version > bestVersion && std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "pg_ctl"))
      best = bin, bestVersion = version;
  }
  if (!best && std::filesystem::exists("/usr/local/bin/initdb") && std::filesystem::exists("/usr/local/bin/pg_ctl"))
    best = "/usr/local/bin";
  return best;
}

// Waits for the command to end, and throws with both logs when it exits with anything but 0 or is
// killed by a signal.
void PgCluster::Run(const std::vector<std::string>& command) const {
  std::vector<std::string> args;
  if (geteuid() == 0) args = {"runuser", "-u", kUnprivileged, "--"};
  args.insert(args.end(), command.begin(), command.end());
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("cannot start " + command.front());
  if (child == 0) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string log = (folder_ / "commands.log").string();
    if (FILE* f = std::fopen(log.c_str(), "a")) {
      dup2(fileno(f), 1);
      dup2(fileno(f), 2);
    }
    syscall(SYS_close_range, 3U, ~0U, 0U);  // nothing of the test's stays open in its server
    execvp(argv[0], argv.data());
    // Reached only if the program could not be started. The child must end here, or it would go on
    // running the test's code; the parent sees 127 and throws.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error(command.front() + " failed:\n" + ReadFile(folder_ / "commands.log") +
                             ReadFile(folder_ / "server.log"));
}

// The port names only the socket, as the server listens on no network address: process 45678 gets
// 20000 + 5678 = 25678.
PgCluster::PgCluster(pid_t owner, const std::filesystem::path& templateData) : port_(PortFor(getpid())) {
  const auto programs = ServerPrograms();
  if (!programs) throw std::runtime_error("the PostgreSQL server programs are not installed");
  programs_ = *programs;
  std::string pattern = (std::filesystem::temp_directory_path() / "tralmona-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
  folder_ = pattern;
  // The guard starts before there is a server, and gets the folder and the pg_ctl with which to
  // stop one.
  std::vector<std::string> guard = {"cluster", std::to_string(owner), folder_.string(), (programs_ / "pg_ctl").string()};
  if (geteuid() == 0) guard.push_back(kUnprivileged);
  StartGuard(guard);
  GiveToServer(folder_);
  if (!templateData.empty()) {
    // -a keeps the modes, and the server refuses a data folder that is open to other users.
    Run({"cp", "-a", templateData.string(), (folder_ / "data").string()});
  } else {
    Run({(programs_ / "initdb").string(), "-D", (folder_ / "data").string(), "-U", "postgres", "-A", "trust",
         "--no-sync", "-E", "UTF8", "--locale=C.UTF-8", "--no-instructions"});
    const auto hba = folder_ / "data" / "pg_hba.conf";
    // Replaces initdb's rules. The first matching line decides, so postgres needs no password and
    // every other user does; in the other order postgres would need one as well.
    std::ofstream(hba) << "local all postgres trust\nlocal all all scram-sha-256\n";
    GiveToServer(hba);
  }
  Start();
}

std::filesystem::path PgCluster::SaveAsTemplate() {
  const bool wasRunning = running_;
  // The files of a running server do not form a consistent copy, so it is stopped first and
  // started again only if it was running.
  Stop();
  Run({"cp", "-a", (folder_ / "data").string(), (folder_ / "template").string()});
  if (wasRunning) Start();
  return folder_ / "template";
}

std::filesystem::path PgCluster::TemplateData() const {
  return std::filesystem::exists(folder_ / "template") ? folder_ / "template" : std::filesystem::path();
}

// Counts as running, so Start does nothing, and as not owned, so the destructor leaves the server
// and its folder alone.
PgCluster::PgCluster(AttachTo, std::filesystem::path folder, int port)
    : programs_(ServerPrograms().value_or("")), folder_(std::move(folder)), port_(port), running_(true), owned_(false) {}

PgCluster::~PgCluster() {
  if (!owned_) return;
  try {
    Remove();
  } catch (...) {
  }
}

// A server that would not stop keeps its folder: the guard finds it there and stops it.
void PgCluster::Remove() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

// Expects the folder on the first line and the port on the second. Returns null when the file is
// missing or incomplete, or when no server answers there, so a state left by a dead server is not
// used.
std::unique_ptr<PgCluster> PgCluster::Attach(const std::filesystem::path& stateFile) {
  std::ifstream in(stateFile);
  std::string folder;
  int port = 0;
  if (!std::getline(in, folder) || !(in >> port)) return nullptr;
  std::unique_ptr<PgCluster> cluster(new PgCluster(AttachTo{}, folder, port));
  PGconn* probe = PQconnectdb((cluster->Uri("postgres") + "&user=postgres&connect_timeout=5").c_str());
  const bool answers = PQstatus(probe) == CONNECTION_OK;
  PQfinish(probe);
  if (!answers) return nullptr;
  return cluster;
}

void PgCluster::WriteState(const std::filesystem::path& stateFile) const {
  const auto written = std::filesystem::path(stateFile).concat(".new");
  // The stream is a temporary that closes at the end of this statement, so the bytes are written
  // out before the rename.
  std::ofstream(written) << folder_.string() << "\n" << port_ << "\n";
  std::filesystem::rename(written, stateFile);  // a reader sees the whole state or none
}

void PgCluster::Start() {
  if (running_) return;
  // The socket goes into the cluster's folder and TCP is off. The last three settings trade safety
  // after a crash for speed, which suits data that is thrown away.
  const std::string options = "-k " + folder_.string() + " -p " + std::to_string(port_) +
                              " -c listen_addresses= -c fsync=off -c full_page_writes=off -c synchronous_commit=off";
  // -w waits up to 60 seconds until the server takes connections, so a caller can connect right
  // after Start.
  Run({(programs_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-w", "-t", "60", "-s", "-l",
       (folder_ / "server.log").string(), "-o", options, "start"});
  running_ = true;
}

void PgCluster::Stop() {
  if (!running_) return;
  running_ = false;
  // pg_ctl stops the server this object started: the one whose process id its data folder holds.
  Run({(programs_ / "pg_ctl").string(), "-D", (folder_ / "data").string(), "-w", "-t", "60", "-s", "-m", "fast", "stop"});
}

// The host is a folder path, which libpq takes as the place of the Unix socket. The result already
// has a query part, so callers add parameters with "&".
std::string PgCluster::Uri(const std::string& database) const {
  return "postgresql:///" + database + "?host=" + folder_.string() + "&port=" + std::to_string(port_);
}

std::string PgCluster::ConnectionString(const std::string& database, const std::string& user) const {
  return "Provider=PostgreSQL;Data Source=" + Uri(database) + ";User ID=" + user;
}

std::string PgCluster::CreateDatabase(const std::string& templateDatabase) {
  // The process id keeps apart the names made by several processes on one cluster: the second
  // database of process 4321 is test4321_2.
  const std::string name = "test" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
  Exec("postgres", "CREATE DATABASE " + name + (templateDatabase.empty() ? "" : " TEMPLATE " + templateDatabase));
  return name;
}

void PgCluster::DropDatabase(const std::string& database) {
  // FORCE ends connections still open to the database, which would otherwise make the drop fail.
  Exec("postgres", "DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
}

void PgCluster::CreateSampleTemplate() {
  // Sent on its own, since CREATE DATABASE cannot run inside a transaction, and several statements
  // in one PQexec form one. Both connections are closed on return, as a database can be copied
  // only while nobody is connected to it.
  Exec("postgres", std::string("CREATE DATABASE ") + kSampleTemplate);
  Exec(kSampleTemplate, ServerSampleScript());
}

void PgCluster::Exec(const std::string& database, const std::string& sql) const {
  Connection c(Uri(database) + "&user=postgres");
  PGresult* r = PQexec(c.conn, sql.c_str());
  const ExecStatusType s = PQresultStatus(r);
  // Copied before PQclear, which frees the message with the result.
  const std::string why = PQresultErrorMessage(r);
  PQclear(r);
  if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) throw std::runtime_error("test SQL failed: " + why + " in: " + sql);
}

std::vector<std::vector<std::string>> PgCluster::Rows(const std::string& database, const std::string& sql) const {
  Connection c(Uri(database) + "&user=postgres");
  PGresult* r = PQexec(c.conn, sql.c_str());
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    const std::string why = PQresultErrorMessage(r);
    PQclear(r);
    throw std::runtime_error("test query failed: " + why + " in: " + sql);
  }
  std::vector<std::vector<std::string>> rows;
  for (int i = 0; i < PQntuples(r); ++i) {
    auto& row = rows.emplace_back();
    // A null becomes the text NULL, so a caller cannot tell it from a string with those letters.
    for (int j = 0; j < PQnfields(r); ++j) row.push_back(PQgetisnull(r, i, j) ? "NULL" : PQgetvalue(r, i, j));
  }
  PQclear(r);
  return rows;
}

// The first column of the first row; no rows give an empty string, while a null gives NULL as in
// Rows.
std::string PgCluster::Scalar(const std::string& database, const std::string& sql) const {
  const auto rows = Rows(database, sql);
  return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

std::string ServerSampleScript() { return ReadFile(TRALMONA_SERVER_SAMPLE_SCRIPT); }

}  // namespace testsupport
