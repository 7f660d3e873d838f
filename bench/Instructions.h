// Instructions instead of seconds, for ratios whose goal lies within a few
// per cent of 1: this shared machine's speed changes by more than that from
// second to second, the instructions a piece of work retires do not. A
// program runs itself under callgrind (valgrind) with counting off, and
// turns it on around each piece of work it counts; perf's counters are not
// used, as virtual machines rarely give them.
#pragma once

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TRALMONA_BENCH_CALLGRIND 1
#endif

#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace bench {

// Under callgrind, counts `work`, in every thread, into a dump of its own
// named `name`; otherwise only runs it.
inline void Counted(const std::string& name, const std::function<void()>& work) {
#ifdef TRALMONA_BENCH_CALLGRIND
  CALLGRIND_START_INSTRUMENTATION;
  CALLGRIND_ZERO_STATS;
  work();
  CALLGRIND_STOP_INSTRUMENTATION;
  CALLGRIND_DUMP_STATS_AT(name.c_str());
#else
  (void)name;
  work();
#endif
}

// Whether this machine can count: the program was built with callgrind's
// requests and valgrind is there to run it.
inline bool CanCountInstructions() {
#ifdef TRALMONA_BENCH_CALLGRIND
  try {
    RunChild({"valgrind", "--version"}, true);
    return true;
  } catch (const std::exception&) {
    return false;
  }
#else
  return false;
#endif
}

// Runs a program under callgrind and gives the instructions of each piece
// of work it counted, by the name it gave (the sum, where it gave one name
// more than once).
inline std::map<std::string, double> InstructionsOf(const std::vector<std::string>& args) {
  Folder folder;
  const fs::path out = folder / "counted";
  std::vector<std::string> all{"valgrind", "--tool=callgrind", "--instr-atstart=no", "--quiet",
                               "--callgrind-out-file=" + out.string()};
  all.insert(all.end(), args.begin(), args.end());
  RunChild(all, true);
  std::map<std::string, double> counted;
  const std::string trigger = "desc: Trigger: Client Request: ";
  for (const auto& entry : fs::directory_iterator(out.parent_path())) {
    std::ifstream dump(entry.path());
    std::string line, name;
    double total = -1;
    while (std::getline(dump, line)) {
      if (line.rfind(trigger, 0) == 0) name = line.substr(trigger.size());
      else if (line.rfind("totals: ", 0) == 0) total = std::stod(line.substr(8));
    }
    if (!name.empty() && total >= 0) counted[name] += total;
  }
  if (counted.empty()) throw std::runtime_error("callgrind counted nothing of " + args[0]);
  return counted;
}

}  // namespace bench
