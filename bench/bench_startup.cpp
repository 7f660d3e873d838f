// The program's start-up against a Qt hello world built with the same flags:
// each started offscreen until its event loop runs, its main window shown
// (the program with TRALMONA_QUIT_AFTER_START=1, which then opens its
// database and ends), in rounds that alternate which goes first; the time
// from the start to the end of the process, and its peak resident memory
// (VmHWM), as the median of the rounds' own ratios. Settings and data go to
// a temporary folder of the bench's own. Where valgrind is there, the same
// runs once more counted in instructions (callgrind, the whole process from
// its first instruction to its last), which this shared machine's changing
// speed does not move: a line of its own beside the time's. The plain hello
// world ends before its first paint, the program after its own; each line
// is given once more against a hello world that ends once it has painted.
// Those lines time the program to the opening of its database, which comes
// after its first paint; the lines "to_first_paint" time the program with
// TRALMONA_QUIT_AFTER_START=painted, ended as soon as its main window has
// painted, against the hello world ended the same way.
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/Instructions.h"

namespace {

constexpr int kRounds = 15;
constexpr int kCountedRounds = 3;

// The instructions a whole run of the program retires, as callgrind counts them.
double WholeRunInstructions(const std::string& program) {
  bench::Folder folder;
  const bench::fs::path out = folder / "counted";
  bench::RunChild({"valgrind", "--tool=callgrind", "--quiet", "--callgrind-out-file=" + out.string(), program}, true);
  std::ifstream dump(out);
  for (std::string line; std::getline(dump, line);)
    if (line.rfind("totals: ", 0) == 0) return std::stod(line.substr(8));
  throw std::runtime_error("callgrind counted nothing of " + program);
}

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
  // The program to its database, the hello world that ends before it paints, the one that ends once it has
  // painted, and the program ended once it has painted.
  constexpr int kPrograms = 4;
  const std::vector<std::string> programs[kPrograms] = {
      {TRALMONA_PROGRAM}, {TRALMONA_HELLO}, {TRALMONA_HELLO_PAINTED}, {TRALMONA_PROGRAM}};
  const auto endingFor = [](int which) { setenv("TRALMONA_QUIT_AFTER_START", which == 3 ? "painted" : "1", 1); };
  std::vector<double> seconds[kPrograms], peaks[kPrograms];
  for (int round = -1; round < kRounds; ++round)  // the first round fills the caches and is not counted
    for (int k = 0; k < kPrograms; ++k) {
      const int which = (round + kPrograms + k) % kPrograms;  // each goes first in turn
      endingFor(which);
      const bench::ChildRun run = bench::RunChild(programs[which], true, true);
      if (round < 0) continue;
      seconds[which].push_back(run.seconds);
      peaks[which].push_back(run.peakMiB);
    }
  std::printf("# medians of %d rounds: the program started until its event loop runs %.1f ms, %.1f MiB at the peak;"
              " a Qt hello world %.1f ms, %.1f MiB; the hello world ended once it painted %.1f ms, %.1f MiB\n",
              kRounds, bench::Median(seconds[0]) * 1e3, bench::Median(peaks[0]), bench::Median(seconds[1]) * 1e3,
              bench::Median(peaks[1]), bench::Median(seconds[2]) * 1e3, bench::Median(peaks[2]));
  std::printf("# the program ended once its main window painted: %.1f ms, %.1f MiB at the peak\n",
              bench::Median(seconds[3]) * 1e3, bench::Median(peaks[3]));
  bench::PrintRatio("startup_until_event_loop_vs_qt_hello_world", bench::MedianRatio(seconds[0], seconds[1]), 1.15);
  bench::PrintRatio("startup_peak_memory_vs_qt_hello_world", bench::MedianRatio(peaks[0], peaks[1]), 1.20);
  bench::PrintRatio("startup_first_paint_vs_painted_qt_hello_world", bench::MedianRatio(seconds[0], seconds[2]), 1.15);
  bench::PrintRatio("startup_peak_memory_vs_painted_qt_hello_world", bench::MedianRatio(peaks[0], peaks[2]), 1.20);
  bench::PrintRatio("startup_to_first_paint_vs_painted_qt_hello_world", bench::MedianRatio(seconds[3], seconds[2]),
                    1.15);
  bench::PrintRatio("startup_peak_memory_to_first_paint_vs_painted_qt_hello_world",
                    bench::MedianRatio(peaks[3], peaks[2]), 1.20);
  if (!bench::CanCountInstructions()) return 0;
  std::vector<double> instructions[kPrograms];
  for (int round = 0; round < kCountedRounds; ++round)
    for (int k = 0; k < kPrograms; ++k) {
      const int which = (round + k) % kPrograms;
      endingFor(which);
      instructions[which].push_back(WholeRunInstructions(programs[which][0]));
    }
  std::printf("# medians of %d runs under callgrind: the program %.2f M instructions, the Qt hello world %.2f M,"
              " ended once it painted %.2f M; the program ended once it painted %.2f M\n",
              kCountedRounds, bench::Median(instructions[0]) / 1e6, bench::Median(instructions[1]) / 1e6,
              bench::Median(instructions[2]) / 1e6, bench::Median(instructions[3]) / 1e6);
  bench::PrintRatio("startup_until_event_loop_vs_qt_hello_world_in_instructions",
                    bench::MedianRatio(instructions[0], instructions[1]), 1.15);
  bench::PrintRatio("startup_first_paint_vs_painted_qt_hello_world_in_instructions",
                    bench::MedianRatio(instructions[0], instructions[2]), 1.15);
  bench::PrintRatio("startup_to_first_paint_vs_painted_qt_hello_world_in_instructions",
                    bench::MedianRatio(instructions[3], instructions[2]), 1.15);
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
