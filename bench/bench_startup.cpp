// The program's start-up against a Qt hello world built with the same flags:
// each started offscreen until its event loop runs, its main window shown
// (the program with TRALMONA_QUIT_AFTER_START=1, which then opens its
// database and ends), in rounds that alternate which goes first; the time
// from the start to the end of the process, and its peak resident memory
// (VmHWM), as the median of the rounds' own ratios. Settings and data go to
// a temporary folder of the bench's own.
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace {

constexpr int kRounds = 15;

int Measure() {
  bench::Folder home;
  for (const char* sub : {"home", "data", "config", "machine", "runtime"})
    bench::fs::create_directories(home / sub);
  bench::fs::permissions(home / "runtime", bench::fs::perms::owner_all);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("HOME", (home / "home").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (home / "machine").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
  setenv("TRALMONA_QUIT_AFTER_START", "1", 1);
  const std::vector<std::string> programs[2] = {{TRALMONA_PROGRAM}, {TRALMONA_HELLO}};
  std::vector<double> seconds[2], peaks[2];
  for (int round = -1; round < kRounds; ++round)  // the first round fills the caches and is not counted
    for (int k = 0; k < 2; ++k) {
      const int which = round % 2 == 0 ? k : 1 - k;
      const bench::ChildRun run = bench::RunChild(programs[which], true, true);
      if (round < 0) continue;
      seconds[which].push_back(run.seconds);
      peaks[which].push_back(run.peakMiB);
    }
  std::printf("# medians of %d rounds: the program started until its event loop runs %.1f ms, %.1f MiB at the peak;"
              " a Qt hello world %.1f ms, %.1f MiB\n",
              kRounds, bench::Median(seconds[0]) * 1e3, bench::Median(peaks[0]), bench::Median(seconds[1]) * 1e3,
              bench::Median(peaks[1]));
  bench::PrintRatio("startup_until_event_loop_vs_qt_hello_world", bench::MedianRatio(seconds[0], seconds[1]), 1.15);
  bench::PrintRatio("startup_peak_memory_vs_qt_hello_world", bench::MedianRatio(peaks[0], peaks[1]), 1.20);
  return 0;
}

}  // namespace

int main() {
  try {
    return Measure();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_startup: %s\n", e.what());
    return 1;
  }
}
