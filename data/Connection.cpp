/*
 * Opens one SQLite file for the data layer and guards its handle. Open checks the connection
 * string and the file, opens and probes the database, and fills impl_ only when all of that has
 * succeeded, so a failed Open leaves the connection closed. Objects that depend on the handle
 * register with AddUser and are told through ConnectionClosing before Close or the destructor
 * drops it. The file's identity, taken at Open, lets RequireFileStillInPlace notice later that the
 * path names another file.
 */
#include "data/Connection.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

#include "data/ConnectionString.h"
#include "data/ProviderError.h"
#include "data/RuntimeError.h"

namespace data {

namespace {

constexpr int kDefaultBusyTimeoutMs = 2000;
constexpr std::uintmax_t kDatabaseHeaderBytes = 100;

struct CloseDatabase {
  // sqlite3_close_v2 accepts a handle with statements still unfinalized and frees it once the last
  // of them is finalized; plain sqlite3_close would refuse with SQLITE_BUSY.
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using DatabaseHandle = std::unique_ptr<sqlite3, CloseDatabase>;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The casts keep tolower defined for bytes above 127, where char may be negative.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsIgnoringCase(s.substr(0, prefix.size()), prefix);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The Data Source must name an existing plain file; SQLite would otherwise
// quietly open a private in-memory or URI database, or create a new file.
void RequirePlainExistingFile(Errors& errors, const std::string& path) {
  // refuse throws and does not return, so each check below can rely on the ones before it.
  auto refuse = [&](int code, const std::string& why) {
    ThrowProviderFailure(errors, code, ErrorNumber::ProviderFailure, why);
  };
  if (path.empty()) refuse(SQLITE_CANTOPEN, "The connection string names no Data Source: there is no database file to open.");
  if (path == ":memory:" || StartsWithIgnoringCase(path, "file:"))
    refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is not the path of a database file.");
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A folder on the way that may not be entered hides the file: that is not "missing".
  if (ec && status.type() != std::filesystem::file_type::not_found)
    refuse(SQLITE_CANTOPEN, "The database file " + Quoted(path) + " cannot be reached: " + ec.message() + ".");
  if (!std::filesystem::exists(status))
    refuse(SQLITE_CANTOPEN, "The database file " + Quoted(path) + " does not exist.");
  if (std::filesystem::is_directory(status))
    refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is a folder, not a database file.");
  if (!std::filesystem::is_regular_file(status))
    refuse(SQLITE_CANTOPEN, "The Data Source " + Quoted(path) + " is not a regular file.");
  // If the size cannot be read, both size tests are skipped and opening the file decides. A file
  // of 40 bytes is refused with its size in the message, one of 100 passes.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec && size == 0) refuse(SQLITE_NOTADB, "The file " + Quoted(path) + " is empty; it is not a database.");
  // SQLite takes a file shorter than its header for an empty database.
  if (!ec && size < kDatabaseHeaderBytes)
    refuse(SQLITE_NOTADB, "The file " + Quoted(path) + " is not a database: it holds only " + std::to_string(size) +
                              " bytes, fewer than a database file's header.");
}

// Which file a path names: it stays the same while the file is renamed or
// written, and changes when another file takes the path.
struct FileIdentity {
  // An inode number is unique only within its device, so both are compared.
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{info.st_dev, info.st_ino};
}

}  // namespace

struct Connection::Impl {
  DatabaseHandle db;
  std::string dataSource;
  std::optional<FileIdentity> file;
  int busyTimeoutMs = kDefaultBusyTimeoutMs;
  // Not owned: a user must be removed before it is destroyed, or closing would call through a
  // dangling pointer.
  std::vector<ConnectionUser*> users;
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}

Connection::~Connection() {
  // Never throw from here: a connection that is dropped simply closes.
  std::vector<ConnectionUser*> users;
  // The list is taken out first, so a user that calls RemoveUser from ConnectionClosing does not
  // alter the vector being walked.
  users.swap(impl_->users);
  for (ConnectionUser* u : users) u->ConnectionClosing();
  impl_->db.reset();
}

// Open alone applies this to a handle, so a new value counts from the next Open. A negative one
// becomes 0, which makes SQLite fail at once on a lock.
void Connection::SetBusyTimeout(int milliseconds) noexcept { impl_->busyTimeoutMs = std::max(0, milliseconds); }

void Connection::Open(const std::string& connectionString, const std::string& user, const std::string& password,
                      long options) {
  (void)user;  // a SQLite file has no users of its own; the program always passes empty ones
  (void)password;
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
  if (!EqualsIgnoringCase(*provider, kProvider))
    throw RuntimeError(ErrorNumber::ProviderNotFound,
                       "The provider " + Quoted(*provider) + " cannot be found; this program works with " + kProvider +
                           ".");
  // A missing Data Source becomes an empty path, which the next check refuses.
  const std::string path = parts.Get("Data Source").value_or("");
  RequirePlainExistingFile(errors_, path);

  sqlite3* raw = nullptr;
  // Without SQLITE_OPEN_CREATE, a file that vanished since the check is not made anew.
  // SQLITE_OPEN_NOMUTEX means that only one thread at a time may use the connection.
  const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  DatabaseHandle db(raw);  // closed on every failure below, also when the open itself failed
  if (rc != SQLITE_OK)
    ThrowProviderFailure(errors_, raw ? sqlite3_extended_errcode(raw) : rc, ErrorNumber::ProviderFailure,
                         "The database file " + Quoted(path) + " cannot be opened: " + EngineMessage(raw) + ".");
  sqlite3_extended_result_codes(db.get(), 1);
  // Set before the probe, so that the first read already waits for a lock.
  sqlite3_busy_timeout(db.get(), impl_->busyTimeoutMs);
  // SQLite falls back to read-only when the file cannot be written, and still reports success.
  if (sqlite3_db_readonly(db.get(), "main") == 1)
    ThrowProviderFailure(errors_, SQLITE_READONLY, ErrorNumber::ProviderFailure,
                         "The database file " + Quoted(path) + " is read-only; it must be writable.");

  // SQLite reads the file only at the first statement: that is where a file
  // that is no database, a damaged one or a locked one shows itself.
  const int probe = sqlite3_exec(db.get(), "SELECT count(*) FROM sqlite_schema; PRAGMA foreign_keys = ON; PRAGMA temp_store = MEMORY;", nullptr,
                                 nullptr, nullptr);
  if (probe != SQLITE_OK) {
    const int code = sqlite3_extended_errcode(db.get());
    std::string why;
    // The low byte is the primary code: SQLITE_BUSY_RECOVERY, 261, gives 5, SQLITE_BUSY.
    switch (code & 0xFF) {
      case SQLITE_NOTADB: why = " is not a database"; break;
      case SQLITE_CORRUPT: why = " is damaged"; break;
      case SQLITE_BUSY:
      case SQLITE_LOCKED: why = " is locked by another program"; break;
      default: why = " cannot be read"; break;
    }
    ThrowProviderFailure(errors_, code, ErrorNumber::ProviderFailure,
                         "The file " + Quoted(path) + why + " (" + EngineMessage(db.get()) + ").");
  }
  impl_->db = std::move(db);
  impl_->dataSource = path;
  impl_->file = IdentityOf(path);
}

void Connection::RequireFileStillInPlace() {
  Handle();
  // A vanished file gives nullopt, which differs from the stored identity. If no identity could be
  // taken at Open, the check fails as well.
  if (impl_->file && IdentityOf(impl_->dataSource) == impl_->file) return;
  ThrowProviderFailure(errors_, SQLITE_CANTOPEN, ErrorNumber::ProviderFailure,
                       "The database file " + Quoted(impl_->dataSource) +
                           " has been removed or replaced by another file since it was opened, so nothing was read "
                           "from it or sent to it. Close the window and open it again to work with the file now there.");
}

void Connection::Close() {
  if (!impl_->db) throw RuntimeError(ErrorNumber::ObjectClosed, "The connection is already closed.");
  std::vector<ConnectionUser*> users;
  users.swap(impl_->users);
  for (ConnectionUser* u : users) u->ConnectionClosing();
  impl_->db.reset();
}

ObjectStateEnum Connection::State() const noexcept { return impl_->db ? adStateOpen : adStateClosed; }

sqlite3* Connection::Handle() const {
  if (!impl_->db) throw RuntimeError(ErrorNumber::ObjectClosed, "The connection is closed.");
  return impl_->db.get();
}

// Still the last path opened after a Close, since only the handle is reset.
const std::string& Connection::DataSource() const noexcept { return impl_->dataSource; }

void Connection::AddUser(ConnectionUser* user) {
  // Adding a user twice keeps one entry, so it is told once and one RemoveUser is enough.
  if (std::find(impl_->users.begin(), impl_->users.end(), user) == impl_->users.end()) impl_->users.push_back(user);
}

void Connection::RemoveUser(ConnectionUser* user) noexcept {
  auto& users = impl_->users;
  users.erase(std::remove(users.begin(), users.end(), user), users.end());
}

}  // namespace data
