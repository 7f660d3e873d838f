// Chapter 3.2's whole click (connect, read every row into the text box,
// close, and paint the window) against `sqlite3 -line` printing the same
// table to /dev/null, each in the same rounds, on 100,000 and on 1,000,000
// rows, with the plain loop that steps the query and copies every value as
// the limit; and the click's peak memory, in a process of its own, against
// the size of the text it shows, as UTF-8.
#include <QApplication>
#include <cstring>

#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "chapters/frmChapter32.h"

namespace {

constexpr int kRounds = 5;
constexpr int kMemoryRounds = 3;
const char* const kAll = "SELECT * FROM tbl_Korisnici";

double PrintWithSqlite(const bench::fs::path& file) {
  return bench::RunChild({"sqlite3", "-line", file.string(), kAll}, true).seconds;
}

void Click(const bench::fs::path& file) { bench::ClickChapter32(bench::ConnectionString(file)); }

// The child of the memory figure: one click on a fresh window, then the
// text's size in bytes on standard output.
int ClickAlone(const char* file) {
  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  Click(file);
  std::printf("%lld\n", static_cast<long long>(form.Ctl().txtData->Utf8Size()));
  bench::ReportPeak();
  form.Unload();
  return 0;
}

void Measure() {
  bench::Folder folder;
  const auto small = folder / "users-100k.db", large = folder / "users-1m.db";
  bench::MakeUsers(small, 100'000);
  bench::MakeUsers(large, 1'000'000);

  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const auto emptyBox = [&] { form.Ctl().txtData->SetText(""); };
  const auto m = bench::MedianSeconds(
      kRounds, {{{}, [&] { return PrintWithSqlite(small); }},
                bench::Timed([&] { Click(small); }, emptyBox),
                {{}, [&] { return PrintWithSqlite(large); }},
                bench::Timed([&] { Click(large); }, emptyBox),
                bench::Timed([&] { bench::ReadIntoArena(large, kAll); })});
  const double sqliteSmall = m[0], clickSmall = m[1], sqliteLarge = m[2], clickLarge = m[3], arena = m[4];
  form.Unload();

  std::vector<double> ours, sqlitePeak;
  double textMiB = 0;
  for (int round = 0; round < kMemoryRounds; ++round) {
    const bench::ChildRun run = bench::RunSelf({"--click", large.string()});
    ours.push_back(run.peakMiB);
    textMiB = std::stod(run.output) / (1024.0 * 1024.0);
    sqlitePeak.push_back(bench::RunChild({"sqlite3", "-line", large.string(), kAll}, true, true).peakMiB);
  }
  std::printf(
      "# medians of %d rounds: 100k rows: sqlite3 -line %.3f s, click %.3f s; 1M rows: sqlite3 -line %.3f s,"
      " click %.3f s, stepping and copying every value into one arena %.3f s\n",
      kRounds, sqliteSmall, clickSmall, sqliteLarge, clickLarge, arena);
  std::printf("# 1M rows, peak memory (median of %d): click %.1f MiB, sqlite3 -line %.1f MiB; the text %.1f MiB as UTF-8\n",
              kMemoryRounds, bench::Median(ours), bench::Median(sqlitePeak), textMiB);
  bench::PrintRatio("chapter32_click_vs_sqlite3_line", clickSmall / sqliteSmall, 1.5);
  bench::PrintRatio("chapter32_ten_times_the_rows", clickLarge / clickSmall, 12);
  bench::PrintRatio("chapter32_click_1m_vs_sqlite3_line", clickLarge / sqliteLarge, 1.0);
  bench::PrintRatio("chapter32_peak_memory_vs_utf8_text", bench::Median(ours) / textMiB, 1.3);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_chapter32", [&] {
    if (argc == 3 && std::strcmp(argv[1], "--click") == 0) return ClickAlone(argv[2]);
    Measure();
    return 0;
  });
}
