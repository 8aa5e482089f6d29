// A comparison as one Google Benchmark case: one iteration that interleaves
// the case with its floor, reporting the case's median time per unit; the
// figures of every repetition are kept under the case's name for the goal
// table.
#ifndef ZORBIKDF_BENCH_COMPARE_CASE_H
#define ZORBIKDF_BENCH_COMPARE_CASE_H

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

#include "interleave.h"

namespace zdf_bench {

// Builds the two sides afresh for each run; counters, when given, is called
// after a run with the state, to add counters of the case's own.
struct CompareCase {
  std::function<Side()> subject;
  std::function<Side()> floor;
  Pacing pacing;
  std::function<void(benchmark::State&)> counters;
};

void RegisterComparison(const std::string& name, CompareCase compare);

// Every comparison of the run by name, the repetitions added up.
const std::map<std::string, Comparison>& Comparisons();

}  // namespace zdf_bench

#endif
