// Last, First, Move to the middle and ShowRecord on a users table of
// 1,000,000 rows against the same on 1,000 rows. Each should take constant
// time: prints `ratio recordview_<step> <large/small> goal 1.5`.
#include <sqlite3.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "chapters/RecordView.h"
#include "common/DataSource.h"
#include "data/Connection.h"
#include "data/Recordset.h"

namespace {

namespace fs = std::filesystem;

struct CloseDatabase {
  void operator()(sqlite3* db) const noexcept { sqlite3_close(db); }
};
struct FinalizeStatement {
  void operator()(sqlite3_stmt* s) const noexcept { sqlite3_finalize(s); }
};

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
}

void MakeUsers(const fs::path& file, long rows) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  std::unique_ptr<sqlite3, CloseDatabase> db(raw);
  Check(rc, raw);
  Check(sqlite3_exec(raw,
                     "CREATE TABLE tbl_Korisnici (UserID INTEGER PRIMARY KEY AUTOINCREMENT,"
                     " Username VARCHAR(50), Password VARCHAR(50), Ime VARCHAR(50), Prezime VARCHAR(50),"
                     " DatumRodjenja DATE, Telefon VARCHAR(30));"
                     "BEGIN",
                     nullptr, nullptr, nullptr),
        raw);
  sqlite3_stmt* rawInsert = nullptr;
  Check(sqlite3_prepare_v2(raw,
                           "INSERT INTO tbl_Korisnici (Username, Password, Ime, Prezime, DatumRodjenja, Telefon)"
                           " VALUES ('user' || ?1, 'pass' || ?1, 'Ime' || ?1, 'Prezime' || ?1, '1990-05-17',"
                           " '064' || ?1)",
                           -1, &rawInsert, nullptr),
        raw);
  std::unique_ptr<sqlite3_stmt, FinalizeStatement> insert(rawInsert);
  for (long i = 1; i <= rows; ++i) {
    sqlite3_bind_int64(rawInsert, 1, i);
    Check(sqlite3_step(rawInsert), raw);
    sqlite3_reset(rawInsert);
  }
  Check(sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr), raw);
}

// One users table opened as the record windows open it.
struct Table {
  long rows = 0;
  std::shared_ptr<data::Connection> conn;
  std::shared_ptr<data::Recordset> rs;
};

Table Open(const fs::path& file, long rows) {
  MakeUsers(file, rows);
  Table t;
  t.rows = rows;
  t.conn = std::make_shared<data::Connection>();
  t.conn->Open(common::ConnectionStringFor(file.string()), "", "", data::adConnectUnspecified);
  t.rs = std::make_shared<data::Recordset>();
  t.rs->SetCursorLocation(data::adUseClient);
  t.rs->Open(common::QueryFor("tbl_Korisnici"), t.conn, data::adOpenDynamic, data::adLockBatchOptimistic,
             data::adCmdUnspecified);
  if (t.rs->RecordCount() != rows) throw std::runtime_error("the table does not hold the rows written");
  return t;
}

using Step = std::function<void(Table&)>;

double SecondsPerCall(const Step& step, Table& table, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) step(table);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return took.count() / calls;
}

// Rounds on the two tables take turns, and the best round of each counts, so
// that a warm-up or another process does not favour either size.
void Compare(const char* name, const Step& step, Table& large, Table& small) {
  constexpr int kRounds = 9, kCalls = 2000;
  double bestLarge = 1e9, bestSmall = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    bestSmall = std::min(bestSmall, SecondsPerCall(step, small, kCalls));
    bestLarge = std::min(bestLarge, SecondsPerCall(step, large, kCalls));
  }
  std::printf("# %s: %.3f us on 1,000,000 rows, %.3f us on 1,000 rows\n", name, bestLarge * 1e6, bestSmall * 1e6);
  std::printf("ratio recordview_%s %.2f goal 1.5\n", name, bestLarge / bestSmall);
}

void Run(const fs::path& folder) {
  Table small = Open(folder / "small.mdb", 1'000);
  Table large = Open(folder / "large.mdb", 1'000'000);
  QWidget client;
  chapters::RecordViewControls view(client, chapters::Chapter34Layout());

  Compare("last", [](Table& t) { t.rs->MoveLast(); }, large, small);
  Compare("first", [](Table& t) { t.rs->MoveFirst(); }, large, small);
  Compare("move_middle", [](Table& t) { t.rs->Move(t.rows / 2, data::adBookmarkFirst); }, large, small);
  for (Table* t : {&small, &large})
    if (t->rs->AbsolutePosition() != t->rows / 2 + 1) throw std::runtime_error("Move missed the middle row");
  Compare("show_record", [&view](Table& t) { chapters::ShowRecord(view, t.rs); }, large, small);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const fs::path folder = fs::temp_directory_path() / ("tralmona-bench-recordview-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  int status = 0;
  try {
    Run(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_recordview: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return status;
}
