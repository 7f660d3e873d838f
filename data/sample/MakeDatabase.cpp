// Builds a database file from a SQL script, only when the file is missing,
// so that a rebuild never overwrites what a learner changed. The file is
// written under a temporary name and renamed when complete, so an
// interrupted build never leaves half a database behind.
//
// A database is its file together with the companions SQLite keeps beside
// it (-journal, -wal, -shm). Companions left over from a deleted file, say
// by a program killed while it committed, would be rolled into the new file
// at its first opening and damage it, or bring back the old rows; so they
// are removed before the new file takes the name.
//
//   tralmona_make_database <script.sql> <database file>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <system_error>

#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr const char* kCompanions[] = {"-journal", "-wal", "-shm"};

std::filesystem::path Companion(const std::filesystem::path& file, const char* suffix) {
  return file.string() + suffix;
}

// Removes the companions of a database file; false, with the reason, when one stays.
bool RemoveCompanions(const std::filesystem::path& file, std::string& error) {
  for (const char* suffix : kCompanions) {
    std::error_code ec;
    std::filesystem::remove(Companion(file, suffix), ec);
    if (ec) {
      error = "cannot remove " + Companion(file, suffix).string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

void RemoveDatabase(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::remove(file, ec);
  std::string ignored;
  RemoveCompanions(file, ignored);
}

bool RunScript(const std::string& script, const std::filesystem::path& target, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  bool ok = rc == SQLITE_OK;
  char* message = nullptr;
  if (ok) ok = sqlite3_exec(db, script.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
  if (!ok) error = message ? message : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  sqlite3_free(message);
  if (sqlite3_close(db) != SQLITE_OK) ok = false;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tralmona_make_database <script.sql> <database file>\n";
    return 2;
  }
  const std::filesystem::path script = argv[1], target = argv[2];
  std::error_code ec;
  if (std::filesystem::exists(target, ec)) return 0;
  std::ifstream in(script, std::ios::binary);
  if (!in) {
    std::cerr << "cannot read " << script << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::create_directories(target.parent_path(), ec);
  const std::filesystem::path partial = target.string() + ".partial-" + std::to_string(getpid());
  RemoveDatabase(partial);
  std::string error;
  if (!RunScript(text.str(), partial, error)) {
    RemoveDatabase(partial);
    std::cerr << "cannot build " << target << " from " << script << ": " << error << "\n";
    return 1;
  }
  if (!RemoveCompanions(target, error)) {
    RemoveDatabase(partial);
    std::cerr << "cannot put " << target << " in place: " << error << "\n";
    return 1;
  }
  std::filesystem::rename(partial, target, ec);
  if (ec) {
    RemoveDatabase(partial);
    std::cerr << "cannot put " << target << " in place: " << ec.message() << "\n";
    return 1;
  }
  std::cout << "Created the sample database " << target.string() << "\n";
  return 0;
}
