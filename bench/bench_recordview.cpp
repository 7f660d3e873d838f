// Last, First, Move to the middle and ShowRecord on a users table of
// 1,000,000 rows against the same on 1,000 rows. Each should take constant
// time: prints `ratio recordview_<step> <large/small> goal 1.5`.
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

#include "bench/BenchSupport.h"
#include "chapters/RecordView.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace {

namespace fs = std::filesystem;

// One users table opened as the record windows open it.
struct Table {
  long rows = 0;
  std::shared_ptr<data::Connection> conn;
  std::shared_ptr<data::Recordset> rs;
};

Table Open(const fs::path& file, long rows) {
  bench::MakeUsers(file, rows);
  Table t;
  t.rows = rows;
  t.conn = std::make_shared<data::Connection>();
  t.conn->Open(bench::ConnectionString(file), "", "", data::adConnectUnspecified);
  t.rs = std::make_shared<data::Recordset>();
  t.rs->SetCursorLocation(data::adUseClient);
  t.rs->Open("SELECT * FROM tbl_Korisnici", t.conn, data::adOpenDynamic, data::adLockBatchOptimistic,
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
