#include "data/sample/FileSample.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace data::sample {

namespace {

// A connection closed however the work ends.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close_v2(db); }
  std::string Reason(int rc) const { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }
};

// The sample in memory, to be copied from.
Rewrite SampleInMemory(Connection& sample) {
  int rc = sqlite3_open_v2(":memory:", &sample.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(sample.db, FileScript().c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return {Rewrite::Outcome::Refused, sample.Reason(rc)};
  return {};
}

enum class Kind { Database, Other, Unreadable };

// An empty file is an empty database; any other begins with SQLite's header.
// Told from the bytes, so that SQLite never touches the companions of a file
// that is none: they stay as they were unless the new file takes its place.
Kind KindOf(const std::filesystem::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // and its terminating zero
  std::ifstream in(file, std::ios::binary);
  if (!in) return Kind::Unreadable;
  char bytes[sizeof kHeader] = {};
  in.read(bytes, sizeof bytes);
  if (in.gcount() == 0 && in.eof()) return Kind::Database;
  const bool header = in.gcount() == sizeof bytes && std::memcmp(bytes, kHeader, sizeof bytes) == 0;
  return header ? Kind::Database : Kind::Other;
}

}  // namespace

std::string BuildSampleInto(const std::filesystem::path& file) {
  Connection target;
  int rc = sqlite3_open_v2(file.c_str(), &target.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(target.db, FileScript().c_str(), nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return target.Reason(rc);
  rc = sqlite3_close(target.db);
  target.db = nullptr;
  return rc == SQLITE_OK ? "" : sqlite3_errstr(rc);
}

Rewrite RewriteWithSample(const std::filesystem::path& file) {
  using Outcome = Rewrite::Outcome;
  switch (KindOf(file)) {
    case Kind::Unreadable: return {Outcome::Refused, std::strerror(errno)};
    case Kind::Other: return {Outcome::NotADatabase, sqlite3_errstr(SQLITE_NOTADB)};
    case Kind::Database: break;
  }
  Connection sample;
  if (Rewrite made = SampleInMemory(sample); made.outcome != Outcome::Done) return made;
  Connection target;
  int rc = sqlite3_open_v2(file.c_str(), &target.db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) return {Outcome::Refused, target.Reason(rc)};
  // The first read rolls a hot journal back, and tells a database from any other file.
  rc = sqlite3_exec(target.db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  const int primary = rc & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return {Outcome::NotADatabase, target.Reason(rc)};
  if (rc != SQLITE_OK) return {Outcome::Refused, target.Reason(rc)};
  if (sqlite3_db_readonly(target.db, "main") == 1) return {Outcome::Refused, sqlite3_errstr(SQLITE_READONLY)};
  // Out of WAL mode first, the WAL checkpointed and removed, so that the new
  // pages go through a rollback journal that SQLite removes at the commit.
  rc = sqlite3_exec(target.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return {Outcome::Refused, target.Reason(rc)};
  sqlite3_backup* copy = sqlite3_backup_init(target.db, "main", sample.db, "main");
  if (!copy) return {Outcome::Refused, target.Reason(SQLITE_ERROR)};
  rc = sqlite3_backup_step(copy, -1);
  sqlite3_backup_finish(copy);
  if (rc != SQLITE_DONE) return {Outcome::Refused, sqlite3_errstr(rc)};
  rc = sqlite3_close(target.db);
  target.db = nullptr;
  if (rc != SQLITE_OK) return {Outcome::Refused, sqlite3_errstr(rc)};
  return {};
}

}  // namespace data::sample
