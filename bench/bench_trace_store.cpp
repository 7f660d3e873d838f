// What telling and keeping each event costs, without the window's paint: an
// UpdateBatch of 10,000 changed rows on tmpfs, each row in a statement of its
// own (10,002 events), with no listener, with one that
// keeps nothing, and with one that keeps every event in the window's log;
// and the log's own appending of those 10,000 events, as the send told them.
// Each figure is the median of rounds taken in turn; the bare listener's
// ratio is the median of the rounds' own ratios. That goal lies within a few
// per cent of 1, so the same ratio is also counted in instructions by
// callgrind for each of the three shapes of a send (SendShapes.h), in lines
// ending in `_instructions`.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ChangedRows.h"
#include "bench/ChapterBench.h"
#include "bench/Instructions.h"
#include "bench/SendShapes.h"
#include "data/trace/Sink.h"
#include "tracewindow/EventLog.h"

namespace {

constexpr int kRounds = 15;
constexpr long kRows = 10'000;

// Asks for every event and state and keeps none.
class KeepsNothing final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event&) override {}
  bool WantsState() const noexcept override { return true; }
  void OnState(const data::trace::RecordsetState&) override {}
};

// Keeps every event as the window does, in a log of its own.
class KeepsInLog final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event& event) override { log.Append(event); }
  bool WantsState() const noexcept override { return true; }
  void OnState(const data::trace::RecordsetState&) override {}
  tracewindow::EventLog log;
};

// Keeps a copy of every event, for the log to be fed the same again.
class KeepsCopies final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event& event) override { events.push_back(event); }
  std::vector<data::trace::Event> events;
};

bench::ChangedRows ChangeRows(const bench::fs::path& file) {
  static int round = 0;
  ++round;
  return bench::ChangeRowsOneByOne(file, kRows,
                                   [](long n) { return "06" + std::to_string(round % 10) + " " + std::to_string(n); });
}

void Measure() {
  bench::Folder shm("/dev/shm");
  const auto file = shm / "users-10k.db";
  bench::MakeUsers(file, kRows);
  data::trace::Sink& sink = data::trace::Sink::Instance();

  KeepsNothing bare;
  auto logged = std::make_unique<KeepsInLog>();
  const auto none = [&] {
    sink.Remove(&bare);
    sink.Remove(logged.get());
  };
  bench::ChangedRows batch;
  const auto send = [&] { batch.rs->UpdateBatch(data::adAffectAll); };
  const auto sendRounds = bench::SecondsOfRounds(
      kRounds, {bench::Timed(send, [&] { none(); batch = ChangeRows(file); }),
                bench::Timed(send, [&] { none(); batch = ChangeRows(file); sink.Add(&bare); }),
                bench::Timed(send, [&] {
                  none();
                  batch = ChangeRows(file);
                  logged->log.Clear();
                  sink.Add(logged.get());
                })});
  const std::vector<double> sends = bench::Medians(sendRounds);
  none();

  KeepsCopies copies;
  batch = ChangeRows(file);
  sink.Add(&copies);
  send();
  sink.Remove(&copies);
  if (copies.events.size() < static_cast<std::size_t>(kRows)) throw std::runtime_error("the send told too few events");
  auto log = std::make_unique<tracewindow::EventLog>();
  const auto append = [&] {
    for (const data::trace::Event& e : copies.events) log->Append(e);
  };
  const auto appends = bench::MedianSeconds(kRounds * 2, {bench::Timed(append, [&] { log->Clear(); })});

  std::printf("# UpdateBatch of %ld rows on tmpfs, medians of %d rounds: no listener %.4f s, keeping nothing %.4f s,"
              " keeping in a log %.4f s\n",
              kRows, kRounds, sends[0], sends[1], sends[2]);
  std::printf("# the log appending the send's %zu events: %.3f ms (median of %d rounds)\n", copies.events.size(),
              appends[0] * 1e3, kRounds * 2);
  bench::PrintRatio("trace_bare_listener_update_batch_10000_vs_none", bench::MedianRatio(sendRounds[1], sendRounds[0]),
                    1.06);
  bench::PrintRatio("trace_log_keeping_update_batch_10000_ms", (sends[2] - sends[1]) * 1e3, 0.8);
  bench::PrintRatio("trace_log_append_10000_batch_events_ms", appends[0] * 1e3 * 10'000 / copies.events.size(), 0.8);
}

constexpr int kCountedRounds = 3;

// A child's work under callgrind: each shape's send with no listener and
// with the bare one, in the order `noneFirst` says, after a run of each
// that warms the caches and is not counted.
int CountAlone(const char* file, bool noneFirst) {
  data::trace::Sink& sink = data::trace::Sink::Instance();
  KeepsNothing bare;
  int round = 0;
  for (const bench::SendShape& shape : bench::SendShapes(kRows))
    for (int counted = 0; counted < 2; ++counted)
      for (int k = 0; k < 2; ++k) {
        const bool listened = noneFirst ? k == 1 : k == 0;
        bench::ChangedRows b = bench::ChangeShape(file, shape, ++round);
        if (listened) sink.Add(&bare);
        const auto send = [&] { b.rs->UpdateBatch(data::adAffectAll); };
        if (counted) bench::Counted((listened ? "bare " : "none ") + shape.name, send);
        else send();
        sink.Remove(&bare);
      }
  return 0;
}

void Count() {
  if (!bench::CanCountInstructions()) {
    std::printf("# no valgrind here: the lines counted in instructions are left out\n");
    return;
  }
  bench::Folder shm("/dev/shm");
  const auto file = shm / "users-10k.db";
  bench::MakeUsers(file, kRows);
  const std::string self = bench::fs::read_symlink("/proc/self/exe").string();
  std::vector<std::map<std::string, double>> rounds;
  for (int round = 0; round < kCountedRounds; ++round)
    rounds.push_back(bench::InstructionsOf({self, "--count", file.string(), round % 2 ? "bare" : "none"}));
  for (const bench::SendShape& shape : bench::SendShapes(kRows)) {
    std::vector<double> bare, none;
    for (const auto& counted : rounds) {
      bare.push_back(counted.at("bare " + shape.name));
      none.push_back(counted.at("none " + shape.name));
    }
    std::printf("# %s, median of %d rounds: no listener %.0f instructions, a bare listener %.0f\n", shape.name.c_str(),
                kCountedRounds, bench::Median(none), bench::Median(bare));
    bench::PrintRatio(("trace_bare_listener_update_batch_" + shape.name + "_vs_none_instructions").c_str(),
                      bench::MedianRatio(bare, none), 1.06);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_trace_store", [&] {
    if (argc == 4 && std::strcmp(argv[1], "--count") == 0) return CountAlone(argv[2], std::strcmp(argv[3], "none") == 0);
    Measure();
    Count();
    return 0;
  });
}
