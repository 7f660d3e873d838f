#include "tests/app/KilledSend.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <sqlite3.h>

namespace apptest {

namespace {

// A VFS over the real one that stops the process, once COMMIT has begun, at
// its second write to the database file itself, and tells the parent, which
// then kills it there.
struct StoppingVfs {
  static inline sqlite3_vfs* real = nullptr;
  static inline sqlite3_vfs vfs{};
  static inline sqlite3_io_methods methods{};
  static inline bool committing = false;
  static inline int writes = 0;
  static inline int tellParent = -1;

  struct File {
    const sqlite3_io_methods* pMethods;
    sqlite3_file* real;
    bool database;
  };

  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }

  static int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (committing && Of(f)->database && ++writes == 2) {
      const char mark = 'k';
      if (write(tellParent, &mark, 1) != 1) _exit(4);
      for (;;) pause();
    }
    return Real(f)->pMethods->xWrite(Real(f), b, n, o);
  }
  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Real(f)->pMethods->xRead(Real(f), b, n, o);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 s) { return Real(f)->pMethods->xTruncate(Real(f), s); }
  static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* s) { return Real(f)->pMethods->xFileSize(Real(f), s); }
  static int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
  static int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
  static int CheckReservedLock(sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); }
  static int FileControl(sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    file->pMethods = nullptr;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    if (file->real->pMethods) file->pMethods = &methods;
    return rc;
  }

  static void Register() {
    real = sqlite3_vfs_find(nullptr);
    vfs = *real;
    vfs.zName = "stopping";
    vfs.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    vfs.xOpen = Open;
    methods = {1,    Close, Read,      Write,     Truncate,          Sync,        FileSize,
               Lock, Unlock, CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics};
    sqlite3_vfs_register(&vfs, 0);
  }
};

// In the child: the send, up to the moment it is stopped.
[[noreturn]] void Send(const std::filesystem::path& file, int tellParent) {
  StoppingVfs::tellParent = tellParent;
  StoppingVfs::Register();
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, "stopping") != SQLITE_OK) _exit(2);
  const char* batch =
      "PRAGMA journal_mode = DELETE; BEGIN; UPDATE tbl_Korisnici SET Ime = 'Neposlato' || UserID; "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
      "INSERT INTO tbl_Korisnici (Username, Ime) SELECT 'neposlato' || i, hex(randomblob(300)) FROM n;";
  if (sqlite3_exec(db, batch, nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
  StoppingVfs::committing = true;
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
    _exit(sqlite3_exec(db, batch, nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "the child's send failed (status " + std::to_string(status) + ")";
  return "";
}

}  // namespace apptest
