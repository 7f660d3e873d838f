// Resync of the current row, both kinds, on a client recordset of 1,000,000
// users against one of 1,000, every row held. A row is read again by its key,
// so the two should take the same time: the figures are medians of
// alternating rounds. Prints `ratio <name> <large/small> goal 1.5`.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/BenchSupport.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 15, kCallsPerRound = 2000;

struct Table {
  std::shared_ptr<data::Connection> conn;
  std::unique_ptr<data::Recordset> rs;
};

// Opened as the record windows open it, every row held, standing on the
// middle row with a change pending there, as a learner's conflict would be.
Table Open(const fs::path& file, long rows) {
  bench::MakeUsers(file, rows);
  Table t;
  t.conn = std::make_shared<data::Connection>();
  t.conn->Open(bench::ConnectionString(file), "", "", data::adConnectUnspecified);
  t.rs = std::make_unique<data::Recordset>();
  t.rs->SetCursorLocation(data::adUseClient);
  t.rs->Open("SELECT * FROM tbl_Korisnici", t.conn, data::adOpenDynamic, data::adLockBatchOptimistic,
             data::adCmdUnspecified);
  if (t.rs->RecordCount() != rows) throw std::runtime_error("the table does not hold the rows written");
  t.rs->SetActiveConnection(t.conn);  // waits for every row
  t.rs->Move(rows / 2, data::adBookmarkFirst);
  return t;
}

void Compare(const char* name, data::ResyncEnum resync, Table& large, Table& small) {
  auto calls = [resync](Table& t) {
    return bench::Timed([&t, resync] {
      for (int i = 0; i < kCallsPerRound; ++i) {
        if (resync == data::adResyncUnderlyingValues) t.rs->Fields("Ime").SetValue(data::Value::Text("moje"));
        t.rs->Resync(data::adAffectCurrent, resync);
      }
    });
  };
  const auto medians = bench::MedianSeconds(kRounds, {calls(large), calls(small)});
  std::printf("# %s: %.2f us per Resync on 1,000,000 rows, %.2f us on 1,000 rows\n", name,
              medians[0] / kCallsPerRound * 1e6, medians[1] / kCallsPerRound * 1e6);
  bench::PrintRatio(name, medians[0] / medians[1], 1.5);
}

}  // namespace

int main() {
  try {
    std::string folder = (fs::temp_directory_path() / "tralmona-bench-XXXXXX").string();
    if (!mkdtemp(folder.data())) throw std::runtime_error("cannot make a temporary folder");
    {
      Table large = Open(fs::path(folder) / "large.mdb", 1'000'000);
      Table small = Open(fs::path(folder) / "small.mdb", 1'000);
      Compare("resync_one_row_all_values", data::adResyncAllValues, large, small);
      Compare("resync_one_row_underlying_values", data::adResyncUnderlyingValues, large, small);
    }
    fs::remove_all(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_resync: %s\n", e.what());
    return 1;
  }
}
