// Collects the results of one run and prints them side by side: each case of
// the library beside its raw floor, with the ratio and, where there is one,
// the goal it is held to.
#ifndef ZORBIKDF_BENCH_GOAL_TABLE_H
#define ZORBIKDF_BENCH_GOAL_TABLE_H

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace zdf_bench {

struct Result {
  double realSeconds = 0;  // per iteration
  double cpuSeconds = 0;
  std::map<std::string, double> counters;
  std::string error;
};

// The console output as usual, and every result kept by name; with
// repetitions, the median stands for the name.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override;
  const std::map<std::string, Result>& Results() const { return results_; }

 private:
  std::map<std::string, Result> results_;
  std::map<std::string, bool> haveMedian_;
};

// Prints the table; returns the number of cases that failed to run.
int PrintGoalTable(const std::map<std::string, Result>& results);

}  // namespace zdf_bench

#endif
