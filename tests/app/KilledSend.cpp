/*
 * Leaves a database file as a process that died during or just after a send would leave it. Each
 * function forks a child that does the SQLite work and ends without closing its connection, while
 * the parent waits for it and returns an empty string on success or else what went wrong. For the
 * interrupted commit, a file watcher stops the child between two writes and reports through a
 * pipe, and only then does the parent kill it.
 */
#include "tests/app/KilledSend.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include "tests/support/FileLayer.h"

namespace apptest {

namespace {

// Stops the process, once COMMIT has begun, at its second write to the
// database file itself, and tells the parent, which then kills it there.
struct StopWhileCommitting : testsupport::FileWatcher {
  bool committing = false;
  int writes = 0;
  int tellParent = -1;

  // Only the database file counts; writes to the rollback journal pass unwatched.
  bool Watches(const char*, int flags) override { return (flags & SQLITE_OPEN_MAIN_DB) != 0; }
  int BeforeChange(const testsupport::FileChange& change) override {
    // The count comes last in the condition, so writes before COMMIT do not add to it. The first
    // write goes through and the second is held before it happens, leaving the file partly
    // written.
    if (committing && change.kind == testsupport::FileChange::Kind::Write && ++writes == 2) {
      const char mark = 'k';
      if (write(tellParent, &mark, 1) != 1) _exit(4);
      for (;;) pause();
    }
    return SQLITE_OK;
  }
};

// In the child: the send, up to the moment it is stopped.
[[noreturn]] void Send(const std::filesystem::path& file, int tellParent) {
  StopWhileCommitting stopping;
  stopping.tellParent = tellParent;
  const testsupport::WatchedFileLayer layer("stopping", stopping);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(2);
  // Each new row carries 600 hex characters, about 180,000 in all, so the commit has many pages to
  // write and a second write is sure to come.
  const char* batch =
      "PRAGMA journal_mode = DELETE; BEGIN; UPDATE tbl_Korisnici SET Ime = 'Neposlato' || UserID; "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'neposlato' || i, hex(randomblob(300)) FROM n;";
  if (sqlite3_exec(db, batch, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
  stopping.committing = true;
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  _exit(5);  // the commit ended without being stopped
}

}  // namespace

std::string SendAndKillWhileCommitting(const std::filesystem::path& file) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return "cannot make a pipe";
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    close(pipeFds[0]);
    Send(file, pipeFds[1]);
  }
  // With the parent's write end closed, a child that exits without sending its mark makes read
  // return 0 instead of waiting for ever.
  close(pipeFds[1]);
  char mark = 0;
  const ssize_t got = read(pipeFds[0], &mark, 1);
  close(pipeFds[0]);
  if (got == 1) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  if (got != 1) return "the send was not stopped while committing (status " + std::to_string(status) + ")";
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return "the child was not killed";
  return "";
}

std::string CommitInWalAndDie(const std::filesystem::path& file) {
  const pid_t child = fork();
  if (child < 0) return "cannot fork";
  if (child == 0) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) _exit(2);
    const char* batch =
        "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
        "UPDATE tbl_Korisnici SET Ime = 'Poslato' || UserID; "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
        "INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'poslato' || i, hex(randomblob(300)) FROM n;";
    // Leaving by _exit without closing the connection, with automatic checkpoints off, keeps the
    // committed changes in the write-ahead log; closing the last connection would have moved them
    // into the database file.
    _exit(sqlite3_exec(db, batch, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child's send failed (status " + std::to_string(status) + ")";
  return "";
}

}  // namespace apptest
