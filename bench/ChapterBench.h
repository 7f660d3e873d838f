// What the benchmarks of the windows share besides BenchSupport.h: the
// connection string the windows read, and a seam that fails loudly instead of
// waiting for a person.
#pragma once

#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "common/DataSource.h"
#include "bench/BenchSupport.h"
#include "ui/Interaction.h"

namespace bench {

// The windows open what g_sConnString names, as after start-up.
inline void UseDatabase(const fs::path& file) { common::g_sConnString = ConnectionString(file); }

// Seconds the fastest of `runs` runs of `work` took.
inline double BestSeconds(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, Seconds(work));
  return best;
}

// The fastest run of each of two pieces of work, run in turn so that a
// busy moment of the machine weighs on both alike.
inline std::pair<double, double> BestOfEach(int rounds, const std::function<void()>& first,
                                            const std::function<void()>& second) {
  double a = 1e300, b = 1e300;
  for (int i = 0; i < rounds; ++i) {
    a = std::min(a, Seconds(first));
    b = std::min(b, Seconds(second));
  }
  return {a, b};
}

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
