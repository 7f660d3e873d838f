/*
 * Opens and closes one database and keeps the list of users that work through it. Open checks the
 * connection string, has the engine open the database and takes over the result only on success;
 * Engine then hands it to the rest of the data layer and throws while the connection is closed.
 * Close and the destructor tell the users first and release the database after. Opening and
 * closing are told to the trace while tracing is on.
 */
#include "data/connection/Connection.h"

#include <algorithm>
#include <vector>

#include "data/values/AsciiCase.h"
#include "data/connection/ConnectionString.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/engine/Database.h"
#include "data/engine/Open.h"
#include "data/trace/EngineTeller.h"
#include "data/trace/Tracing.h"

namespace data {

namespace {

constexpr int kDefaultBusyTimeoutMs = 2000;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Only the file's path is told: a connection string may hold a password.
void TellConnection(const char* what, const std::string& path, std::int64_t start, const std::string& refusal = {}) {
  trace::Event event;
  event.kind = trace::EventKind::Connection;
  event.sql = std::string(what) + " " + path;
  event.durationMicros = trace::SteadyMicros() - start;
  if (!refusal.empty()) {
    event.outcome = trace::Outcome::Refused;
    event.reason = refusal;
  }
  trace::Tell(std::move(event));
}

}  // namespace

// Members are destroyed from last to first, so db goes before teller; keep teller declared above
// it.
struct Connection::Impl {
  trace::EngineTeller teller;  // outlives the database, which tells it what it ran
  std::unique_ptr<engine::Database> db;
  std::string dataSource;
  engine::OpenRequest request;
  int busyTimeoutMs = kDefaultBusyTimeoutMs;
  std::vector<ConnectionUser*> users;
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() {
  // Never throw from here: a connection that is dropped simply closes.
  trace::CallScope scope("Connection.Close", 0);
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  const bool wasOpen = impl_->db != nullptr;
  std::vector<ConnectionUser*> users;
  // The list is emptied before the walk, so a user that calls RemoveUser from ConnectionClosing
  // changes impl_->users and not the vector being walked.
  users.swap(impl_->users);
  // The users let go while the database still exists; after the reset their way to it is gone.
  for (ConnectionUser* u : users) u->ConnectionClosing();
  impl_->db.reset();
  if (wasOpen && trace::Tracing()) {
    // An exception leaving a destructor would end the program, so a failure to trace is swallowed.
    try {
      TellConnection("CLOSE", impl_->dataSource, start);
    } catch (...) {
    }
  }
}

// A negative wait becomes 0. Open copies the value into its request, so a later change leaves an
// open connection as it is.
void Connection::SetBusyTimeout(int milliseconds) noexcept { impl_->busyTimeoutMs = std::max(0, milliseconds); }

int Connection::BusyTimeout() const noexcept { return impl_->busyTimeoutMs; }

// Nothing in impl_ changes until the engine has opened the database: a refused string or a failed
// open leaves the connection closed, and Open can be called again.
void Connection::Open(const std::string& connectionString, const std::string& user, const std::string& password,
                      long options) {
  trace::CallScope scope("Connection.Open", 0);
  if (impl_->db)
    throw RuntimeError(ErrorNumber::ObjectOpen, "The connection is already open; close it before opening it again.");
  if (options != adConnectUnspecified && options != 0)
    throw RuntimeError(ErrorNumber::WrongArguments,
                       "The connection cannot be opened with the options " + std::to_string(options) + ".");
  const ConnectionString parts = ConnectionString::Parse(connectionString);
  const auto provider = parts.Get("Provider");
  if (!provider)
    throw RuntimeError(ErrorNumber::ProviderNotFound,
                       std::string("The connection string names no Provider; it must name ") + kProvider + ".");
  const bool server = EqualsIgnoringCase(*provider, kServerProvider);
  if (!server && !EqualsIgnoringCase(*provider, kProvider))
    throw RuntimeError(ErrorNumber::ProviderNotFound,
                       "The provider " + Quoted(*provider) + " cannot be found; this program works with " + kProvider +
                           " and " + kServerProvider + ".");
  if (server && (parts.Get("Password") || parts.Get("Pwd")))
    throw RuntimeError(ErrorNumber::BadConnectionString,
                       "The connection string holds a password; a password is never written into it. Put it in the "
                       "password file (~/.pgpass), or type it when the program asks for it.");
  const std::string path = parts.Get("Data Source").value_or("");
  engine::OpenRequest request;
  request.dataSource = path;
  request.busyTimeoutMs = impl_->busyTimeoutMs;
  // The teller lives in impl_, so its address outlasts the database that reports to it.
  request.observer = &impl_->teller;
  // A database file has no users of its own; the program always passes empty ones.
  if (server) {
    request.engine = engine::EngineKind::Postgres;
    // A user name passed in wins over the string's User ID; with neither, the name stays empty.
    request.user = user.empty() ? parts.Get("User ID").value_or("") : user;
    request.password = password;
  }
  std::unique_ptr<engine::Database> db;
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  try {
    db = engine::Open(request);
  } catch (const engine::Failure& failure) {
    if (trace::Tracing()) TellConnection("OPEN", path, start, failure.message);
    ThrowProviderFailure(errors_, failure, ErrorNumber::ProviderFailure, failure.message);
  }
  if (trace::Tracing()) TellConnection("OPEN", path, start);
  impl_->db = std::move(db);
  impl_->dataSource = path;
  impl_->request = std::move(request);
}

void Connection::RequireFileStillInPlace() {
  // Engine() is called outside the try, so a closed connection fails as ObjectClosed and not as a
  // provider failure.
  const engine::Database& db = Engine();
  try {
    db.RequireStillInPlace();
  } catch (const engine::Failure& failure) {
    ThrowProviderFailure(errors_, failure, ErrorNumber::ProviderFailure, failure.message);
  }
}

void Connection::Close() {
  trace::CallScope scope("Connection.Close", 0);
  // Closing twice is an error here, while the destructor passes quietly over a closed connection.
  if (!impl_->db) throw RuntimeError(ErrorNumber::ObjectClosed, "The connection is already closed.");
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  std::vector<ConnectionUser*> users;
  users.swap(impl_->users);
  for (ConnectionUser* u : users) u->ConnectionClosing();
  impl_->db.reset();
  if (trace::Tracing()) TellConnection("CLOSE", impl_->dataSource, start);
}

ObjectStateEnum Connection::State() const noexcept { return impl_->db ? adStateOpen : adStateClosed; }

engine::Database& Connection::Engine() const {
  if (!impl_->db) throw RuntimeError(ErrorNumber::ObjectClosed, "The connection is closed.");
  return *impl_->db;
}

// Close leaves the path in place, so this still names the last database opened; it is empty before
// the first successful Open.
const std::string& Connection::DataSource() const noexcept { return impl_->dataSource; }

const engine::OpenRequest& Connection::EngineRequest() const noexcept { return impl_->request; }

void Connection::AddUser(ConnectionUser* user) {
  // A user added twice is held once, so it is told of a closing once.
  if (std::find(impl_->users.begin(), impl_->users.end(), user) == impl_->users.end()) impl_->users.push_back(user);
}

void Connection::RemoveUser(ConnectionUser* user) noexcept {
  // Removing a user that is not in the list does nothing, which is the case during a close, when
  // the list has been emptied.
  auto& users = impl_->users;
  users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

}  // namespace data
