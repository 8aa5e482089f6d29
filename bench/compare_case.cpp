/*
 * Turns a comparison into a benchmark whose single iteration interleaves the two sides and reports
 * the case's median as manual time. Figures pile up by name in one static map, which the goal
 * table reads once the run is over.
 */
#include "compare_case.h"

#include <vector>

namespace zdf_bench {
namespace {

std::map<std::string, Comparison>& Kept() {
  static std::map<std::string, Comparison> kept;
  return kept;
}

void Run(benchmark::State& state, const std::string& name, const CompareCase& compare) {
  // Creates the entry on first use; map nodes do not move, so the pointer holds.
  Comparison* kept = &Kept()[name];
  std::string error;
  bool ok = true;
  for (auto _ : state) {
    // With 15 figures kept earlier, the median below covers index 15 onwards.
    const std::size_t before = kept->caseSeconds.size();
    ok = Interleave(compare.subject(), compare.floor(), compare.pacing, kept, &error);
    // This run's own repetitions: the kept ones of earlier runs stay out of its time.
    state.SetIterationTime(Median(std::vector<double>(kept->caseSeconds.begin() + static_cast<long>(before),
                                                      kept->caseSeconds.end())));
  }
  if (!ok) {
    state.SkipWithError(error.c_str());
    return;
  }
  if (compare.counters) compare.counters(state);
}

}  // namespace

void RegisterComparison(const std::string& name, CompareCase compare) {
  benchmark::RegisterBenchmark(name.c_str(), [name, compare](benchmark::State& state) { Run(state, name, compare); })
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMicrosecond);
}

const std::map<std::string, Comparison>& Comparisons() { return Kept(); }

}  // namespace zdf_bench
