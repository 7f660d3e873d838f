// What the benchmarks of chapters 3.2 and 3.3 share: a users table of any
// size, a clock, and a seam that fails loudly instead of waiting for a person.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "ui/Interaction.h"

namespace bench {

namespace fs = std::filesystem;

// A users table of the sample's shape, a Null telephone in every tenth row.
inline void MakeUsers(const fs::path& file, long rows) {
  struct Close {
    void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
  };
  struct Finalize {
    void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
  };
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, Close> db(raw);
  const auto check = [&](int rc) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(raw));
  };
  check(opened);
  check(sqlite3_exec(raw,
                     "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " Username VARCHAR(50) NOT NULL, Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50),"
                     " DatumRodjenja DATE, Telefon VARCHAR(30)); BEGIN;",
                     nullptr, nullptr, nullptr));
  sqlite3_stmt* rawInsert = nullptr;
  check(sqlite3_prepare_v2(raw,
                           "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
                           " VALUES ('user' || ?1, 'demo' || (?1 % 100), 'Ime' || (?1 % 977), 'Prezime' || (?1 % 1009),"
                           " date('1950-01-01', '+' || (?1 % 20000) || ' days'),"
                           " CASE WHEN ?1 % 10 = 0 THEN NULL ELSE '064 ' || (1000000 + ?1 % 8999999) END)",
                           -1, &rawInsert, nullptr));
  std::unique_ptr<sqlite3_stmt, Finalize> insert(rawInsert);
  for (long i = 1; i <= rows; ++i) {
    sqlite3_bind_int64(rawInsert, 1, i);
    check(sqlite3_step(rawInsert));
    sqlite3_reset(rawInsert);
  }
  check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr));
}

// Seconds the fastest of `runs` runs of `work` took.
inline double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The fastest run of each of two pieces of work, run in turn so that a
// busy moment of the machine weighs on both alike.
inline std::pair<double, double> BestOfEach(int rounds, const std::function<void()>& first,
                                            const std::function<void()>& second) {
  double a = 1e300, b = 1e300;
  for (int i = 0; i < rounds; ++i) {
    a = std::min(a, BestSeconds(1, first));
    b = std::min(b, BestSeconds(1, second));
  }
  return {a, b};
}

inline void PrintRatio(const char* name, double measured, double goal) {
  std::printf("ratio %s %.3f goal %.2f\n", name, measured, goal);
  std::fflush(stdout);
}

// A fresh folder for the benchmark's files, removed at the end.
class Folder {
 public:
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "tralmona-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path operator/(const char* leaf) const { return path_ / leaf; }

 private:
  fs::path path_;
};

// No box may appear during a run: it would be an error the figures hide.
class NoPerson final : public ui::Interaction {
 public:
  int ShowMessage(const QString& text, int, const QString& caption) override {
    std::fprintf(stderr, "unexpected message box [%s] %s\n", qPrintable(caption), qPrintable(text));
    std::exit(1);
  }
  void Beep() override {}
  void RunModal(ui::Form&) override {}
};

}  // namespace bench
