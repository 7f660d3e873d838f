// What the data layer's trace costs with no listener: chapter 3.2's whole
// click over 100,000 rows and UpdateBatch of 10,000 changed rows, in this
// program (every hook in place, nothing listening) against its twin built
// with every hook left out (TRALMONA_TRACE_BYPASS). The two cannot share a
// process, so each round runs both as children, in an order reversed every
// other round; each child times its own runs after one to warm up, and the
// medians of the rounds are compared. For scale, the usual build's figures
// with a listener that does nothing are printed beside them.
#include <QApplication>
#include <cstring>
#include <memory>

#include "bench/ChangedRows.h"
#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "chapters/frmChapter32.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/trace/Sink.h"

namespace {

constexpr long kClickRows = 100'000;
constexpr long kBatchRows = 10'000;
constexpr int kRounds = 15;
constexpr int kRunsPerChild = 9;

void Click(const bench::fs::path& file) { bench::ClickChapter32(bench::ConnectionString(file)); }

// Every row changed to a value never used before, so that each run really
// changes every row; each row in a statement of its own, so that every hook
// runs for every row.
bench::ChangedRows ChangeRows(const bench::fs::path& file) {
  static int run = 0;
  ++run;
  return bench::ChangeRowsOneByOne(file, kBatchRows,
                                   [](long n) { return "07" + std::to_string(run) + " " + std::to_string(n); });
}

// Listens and asks for every state, and does nothing with them: the least
// that any listener costs.
class DoingNothing final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event&) override {}
  bool WantsState() const noexcept override { return true; }
};

struct Figures {
  double click = 0, send = 0;
  double clickListened = 0, sendListened = 0;  // with a listener that does nothing
};

// A child's work: prints the median seconds of its click and of its send,
// then of the same with a listener that does nothing.
int MeasureAlone(const char* clickFile, const char* batchFile) {
  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const auto emptyBox = [&] { form.Ctl().txtData->SetText(""); };
  DoingNothing listener;
  std::vector<double> seconds[4];
  for (int run = 0; run <= kRunsPerChild; ++run) {
    for (int listened = 0; listened < 2; ++listened) {
      if (listened) data::trace::Sink::Instance().Add(&listener);
      emptyBox();
      const double click = bench::Seconds([&] { Click(clickFile); });
      bench::ChangedRows b = ChangeRows(batchFile);
      const double send = bench::Seconds([&] { b.rs->UpdateBatch(data::adAffectAll); });
      b = bench::ChangedRows{};
      data::trace::Sink::Instance().Remove(&listener);
      if (run == 0) continue;  // warms the caches and the windows
      seconds[2 * listened].push_back(click);
      seconds[2 * listened + 1].push_back(send);
    }
  }
  form.Unload();
  std::printf("%.9f %.9f %.9f %.9f\n", bench::Median(seconds[0]), bench::Median(seconds[1]), bench::Median(seconds[2]),
              bench::Median(seconds[3]));
  return 0;
}

Figures RunChild(const std::string& program, const bench::fs::path& clickFile, const bench::fs::path& batchFile) {
  const bench::ChildRun run = bench::RunChild({program, "--alone", clickFile.string(), batchFile.string()});
  Figures f;
  if (std::sscanf(run.output.c_str(), "%lf %lf %lf %lf", &f.click, &f.send, &f.clickListened, &f.sendListened) != 4)
    throw std::runtime_error("a child gave no figures: " + run.output);
  return f;
}

[[maybe_unused]] void Measure(const std::string& twin) {
  bench::Folder folder("/dev/shm");
  const auto clickFile = folder / "users-100k.db", batchFile = folder / "users-batch.db";
  bench::MakeUsers(clickFile, kClickRows);
  bench::MakeUsers(batchFile, kClickRows);
  const std::string self = bench::fs::read_symlink("/proc/self/exe").string();
  std::vector<double> clicks[2], sends[2];  // [0] hooks in place, [1] left out
  std::vector<double> clicksListened, sendsListened;
  for (int round = 0; round < kRounds; ++round) {
    for (int k = 0; k < 2; ++k) {
      const int which = round % 2 == 0 ? k : 1 - k;
      const Figures f = RunChild(which == 0 ? self : twin, clickFile, batchFile);
      clicks[which].push_back(f.click);
      sends[which].push_back(f.send);
      if (which == 0) {
        clicksListened.push_back(f.clickListened);
        sendsListened.push_back(f.sendListened);
      }
    }
  }
  const double click = bench::Median(clicks[0]), clickBare = bench::Median(clicks[1]);
  const double send = bench::Median(sends[0]), sendBare = bench::Median(sends[1]);
  std::printf("# medians of %d rounds, each the median of %d runs: 3.2 click on %ld rows %.4f s (hooks left out %.4f s);"
              " UpdateBatch of %ld rows %.4f s (hooks left out %.4f s); no listener\n",
              kRounds, kRunsPerChild, kClickRows, click, clickBare, kBatchRows, send, sendBare);
  std::printf("# with a listener that does nothing but asks for every state: click %.4f s (%.3f of none),"
              " UpdateBatch %.4f s (%.3f of none)\n",
              bench::Median(clicksListened), bench::Median(clicksListened) / click, bench::Median(sendsListened),
              bench::Median(sendsListened) / send);
  bench::PrintRatio("trace_no_listener_chapter32_click", click / clickBare, 1.02);
  bench::PrintRatio("trace_no_listener_update_batch_10k", send / sendBare, 1.02);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_trace_cost", [&] {
    if (argc == 4 && std::strcmp(argv[1], "--alone") == 0) return MeasureAlone(argv[2], argv[3]);
#ifdef TRALMONA_TRACE_BYPASS
    std::fprintf(stderr, "the twin without hooks runs only as a child of bench_trace_cost\n");
    return 1;
#else
    Measure(TRALMONA_TRACE_TWIN);
    return 0;
#endif
  });
}
