// What every benchmark shares, without Qt: users tables of the sample's
// shape and letters, the plain sqlite3 loops that are the limits, rounds
// whose medians are compared, and child processes whose peak memory is
// their own.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

inline std::string ConnectionString(const fs::path& file) {
  return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + file.string() + ";Persist Security Info=False";
}

// --- plain sqlite3 ---

class Db {
 public:
  // Opened as the data layer opens its connections: one thread per connection, so no mutex per call.
  explicit Db(const fs::path& file, int flags = SQLITE_OPEN_READWRITE) {
    const int rc = sqlite3_open_v2(file.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) Fail();
  }
  ~Db() { sqlite3_close_v2(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  sqlite3* get() const noexcept { return db_; }
  void Exec(const std::string& sql) const {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail();
  }
  [[noreturn]] void Fail() const { throw std::runtime_error(db_ ? sqlite3_errmsg(db_) : "cannot open"); }

 private:
  sqlite3* db_ = nullptr;
};

class Stmt {
 public:
  Stmt(const Db& db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) db.Fail();
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  sqlite3_stmt* get() const noexcept { return s_; }
  bool Step() const {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.Fail();
    return false;
  }
  void Reset() const { sqlite3_reset(s_); }

 private:
  const Db& db_;
  sqlite3_stmt* s_ = nullptr;
};

// A users table of the sample's shape: its columns and rules, Serbian names
// with č ć š ž đ, dates, and a Null telephone in every 12th row.
inline void MakeUsers(const fs::path& file, long rows) {
  struct Person {
    const char *ime, *prezime, *login;
  };
  static const Person people[] = {
      {"Milan", "Marković", "mmarkovic"},   {"Jelena", "Petrović", "jpetrovic"}, {"Dragan", "Nikolić", "dnikolic"},
      {"Ana", "Đurić", "aduric"},           {"Nikola", "Savić", "nsavic"},       {"Marija", "Đorđević", "mdjordjevic"},
      {"Stefan", "Janković", "sjankovic"},  {"Ivana", "Živković", "izivkovic"}, {"Bojan", "Ćosić", "bcosic"},
      {"Tamara", "Šimić", "tsimic"},        {"Vuk", "Čupić", "vcupic"},         {"Milica", "Šćepanović", "mscepanovic"},
      {"Đorđe", "Kovačević", "dkovacevic"}, {"Živana", "Lazić", "zlazic"},      {"Čedomir", "Ilić", "cilic"},
      {"Šćepan", "Đukić", "sdjukic"},       {"Žarko", "Tošić", "ztosic"}};
  constexpr long kPeople = sizeof people / sizeof people[0];
  Db db(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  db.Exec(
      "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
      "CREATE TABLE tbl_Korisnici ("
      " UserID INTEGER PRIMARY KEY AUTOINCREMENT, Username VARCHAR(50) NOT NULL CHECK (Username <> ''),"
      " Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50), DatumRodjenja DATE, Telefon VARCHAR(30));"
      "BEGIN");
  Stmt insert(db,
              "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
              " VALUES (?1, ?2, ?3, ?4, date('1950-01-01', '+' || ?5 || ' days'), ?6)");
  char buffer[64];
  for (long i = 1; i <= rows; ++i) {
    const Person& p = people[(i * 7) % kPeople];
    const std::string login = p.login + std::to_string(i);
    std::snprintf(buffer, sizeof buffer, "demo%02ld", i % 100);
    sqlite3_bind_text(insert.get(), 1, login.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 2, buffer, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert.get(), 3, p.ime, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert.get(), 4, p.prezime, -1, SQLITE_STATIC);
    sqlite3_bind_int64(insert.get(), 5, (i * 37) % 20000);
    if (i % 12 == 0) {
      sqlite3_bind_null(insert.get(), 6);
    } else {
      std::snprintf(buffer, sizeof buffer, "06%ld %03ld %04ld", i % 7, (i / 7) % 1000, (i * 13) % 10000);
      sqlite3_bind_text(insert.get(), 6, buffer, -1, SQLITE_TRANSIENT);
    }
    insert.Step();
    insert.Reset();
  }
  db.Exec("COMMIT");
}

// The plain C loop: steps the query and copies every value into one arena
// (blocks of 4 MiB, so that nothing is copied twice), with one offset per
// value so that any cell can be found again.
struct Arena {
  static constexpr std::size_t kBlock = std::size_t{4} << 20;
  std::vector<std::unique_ptr<char[]>> blocks;
  std::size_t used = kBlock;  // in the last block
  std::vector<std::uint32_t> offsets;
  std::size_t bytes = 0;
  long rows = 0;

  void Add(const void* p, std::size_t n) {
    offsets.push_back(static_cast<std::uint32_t>(bytes));
    if (n == 0) return;
    if (used + n > kBlock) {
      blocks.push_back(std::make_unique_for_overwrite<char[]>(std::max(kBlock, n)));
      used = 0;
    }
    std::memcpy(blocks.back().get() + used, p, n);
    used += n;
    bytes += n;
  }
};

inline Arena ReadIntoArena(const fs::path& file, const std::string& sql) {
  Db db(file, SQLITE_OPEN_READONLY);
  Stmt s(db, sql);
  const int n = sqlite3_column_count(s.get());
  Arena arena;
  while (s.Step()) {
    for (int c = 0; c < n; ++c) {
      switch (sqlite3_column_type(s.get(), c)) {
        case SQLITE_NULL: arena.Add(nullptr, 0); break;
        case SQLITE_INTEGER: {
          const sqlite3_int64 v = sqlite3_column_int64(s.get(), c);
          arena.Add(&v, sizeof v);
          break;
        }
        case SQLITE_FLOAT: {
          const double v = sqlite3_column_double(s.get(), c);
          arena.Add(&v, sizeof v);
          break;
        }
        default: {
          const void* p = sqlite3_column_blob(s.get(), c);
          arena.Add(p, static_cast<std::size_t>(sqlite3_column_bytes(s.get(), c)));
        }
      }
    }
    ++arena.rows;
  }
  if (arena.rows == 0) throw std::runtime_error("no rows");
  return arena;
}

// The bytes of every value: text as its UTF-8 bytes, a number as 8, Null as none.
inline double ValueBytes(const fs::path& file, const std::string& sql) {
  return static_cast<double>(ReadIntoArena(file, sql).bytes);
}

// Only the keys, as a grid that reads its values later would.
inline std::vector<sqlite3_int64> ReadKeys(const fs::path& file) {
  Db db(file, SQLITE_OPEN_READONLY);
  Stmt s(db, "SELECT UserID FROM tbl_Korisnici");
  std::vector<sqlite3_int64> keys;
  while (s.Step()) keys.push_back(sqlite3_column_int64(s.get(), 0));
  if (keys.empty()) throw std::runtime_error("no keys");
  return keys;
}

// --- timing ---

inline double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// One of the pieces of work measured side by side. `prepare` runs before
// each timed run, outside the timing; `timed` gives its own seconds when it
// must leave part of its work out of them.
struct Contender {
  std::function<void()> prepare;
  std::function<double()> timed;
};

inline Contender Timed(std::function<void()> work, std::function<void()> prepare = {}) {
  return {std::move(prepare), [work = std::move(work)] { return Seconds(work); }};
}

// Every contender runs once per round, in an order reversed every other
// round so that neither gains from going first or from a warmer cache: each
// one's seconds, round by round.
inline std::vector<std::vector<double>> SecondsOfRounds(int rounds, const std::vector<Contender>& contenders) {
  std::vector<std::vector<double>> seconds(contenders.size());
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < contenders.size(); ++k) {
      const std::size_t i = round % 2 == 0 ? k : contenders.size() - 1 - k;
      if (contenders[i].prepare) contenders[i].prepare();
      seconds[i].push_back(contenders[i].timed());
    }
  }
  return seconds;
}

// The median of each contender's rounds is its figure.
inline std::vector<double> Medians(const std::vector<std::vector<double>>& rounds) {
  std::vector<double> medians;
  for (const std::vector<double>& s : rounds) medians.push_back(Median(s));
  return medians;
}

inline std::vector<double> MedianSeconds(int rounds, const std::vector<Contender>& contenders) {
  return Medians(SecondsOfRounds(rounds, contenders));
}

// The median, over the rounds, of one contender's time against another's in
// the same round. The two ran side by side, so a spell of the shared
// machine's other work that slows several rounds slows both alike: the
// ratio of each round stays, where a ratio of the two medians could take
// one from the quick rounds and the other from the slow ones.
inline double MedianRatio(const std::vector<double>& measured, const std::vector<double>& baseline) {
  std::vector<double> ratios;
  for (std::size_t r = 0; r < measured.size() && r < baseline.size(); ++r) ratios.push_back(measured[r] / baseline[r]);
  return Median(std::move(ratios));
}

inline void PrintRatio(const char* name, double measured, double goal) {
  std::printf("ratio %s %.3f goal %.2f\n", name, measured, goal);
  std::fflush(stdout);
}

// --- child processes ---

// The peak resident memory of a process so far, its VmHWM, in MiB; 0 once it is gone.
inline double PeakMiBOf(const std::string& pid) {
  FILE* status = std::fopen(("/proc/" + pid + "/status").c_str(), "r");
  if (!status) return 0;
  char line[256];
  long kib = 0;
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
  std::fclose(status);
  return static_cast<double>(kib) / 1024.0;
}

struct ChildRun {
  double peakMiB = 0;  // the child's peak resident memory (its VmHWM)
  double seconds = 0;
  std::string output;  // what it wrote, unless it was sent to /dev/null
};

// Runs a program to its end; a failure throws. The peak memory of another
// program is read from /proc while it runs, as the rusage of a child would
// count the memory of this process too, which it was forked from.
inline ChildRun RunChild(const std::vector<std::string>& args, bool discardOutput = false, bool watchMemory = false) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe");
  std::fflush(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    close(fds[0]);
    const int out = discardOutput ? open("/dev/null", O_WRONLY) : fds[1];
    dup2(out, STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(fds[1]);
  ChildRun run;
  int status = 0;
  if (watchMemory) {
    const std::string id = std::to_string(pid);
    // Only the last reading counts: the first ones may be of the copy of
    // this process that the child was before it started the program.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (const double peak = PeakMiBOf(id); peak > 0) run.peakMiB = peak;
      usleep(1000);
    }
  }
  char buffer[4096];
  for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<std::size_t>(got));
  close(fds[0]);
  if (!watchMemory) waitpid(pid, &status, 0);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("the child " + args[0] + " " + (args.size() > 1 ? args[1] : "") + " failed");
  return run;
}

// This very program again, to measure one thing in a process of its own;
// the child ends its output with its own peak memory (see ReportPeak).
inline ChildRun RunSelf(const std::vector<std::string>& args) {
  std::vector<std::string> all{"/proc/self/exe"};
  all.insert(all.end(), args.begin(), args.end());
  ChildRun run = RunChild(all);
  const std::size_t last = run.output.rfind("peak ");
  if (last == std::string::npos) throw std::runtime_error("the child " + args[0] + " gave no peak");
  run.peakMiB = std::stod(run.output.substr(last + 5));
  run.output.erase(last);
  return run;
}

// The last line a child run by RunSelf writes.
inline void ReportPeak() {
  std::printf("peak %.3f\n", PeakMiBOf("self"));
  std::fflush(stdout);
}

// A fresh folder for the benchmark's files, removed at the end; under
// /dev/shm for figures that must not wait for a disk.
class Folder {
 public:
  explicit Folder(const fs::path& under = fs::temp_directory_path()) {
    std::string pattern = (under / "tralmona-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  fs::path operator/(const char* leaf) const { return path_ / leaf; }

 private:
  fs::path path_;
};

}  // namespace bench
