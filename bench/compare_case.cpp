#include "compare_case.h"

namespace zdf_bench {
namespace {

std::map<std::string, Comparison>& Kept() {
  static std::map<std::string, Comparison> kept;
  return kept;
}

void Run(benchmark::State& state, const std::string& name, const CompareCase& compare) {
  Comparison* kept = &Kept()[name];
  std::string error;
  bool ok = true;
  for (auto _ : state) {
    ok = Interleave(compare.subject(), compare.floor(), compare.pacing, kept, &error);
    state.SetIterationTime(Median(kept->caseSeconds));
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
