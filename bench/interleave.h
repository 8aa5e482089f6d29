// A case against its floor, in short alternating chunks: each repetition runs
// a chunk of one side and then a chunk of the other (which side goes first
// alternates), and the ratio is taken within the repetition, so that a change
// in the machine's load between windows falls on both sides of it.
#ifndef ZORBIKDF_BENCH_INTERLEAVE_H
#define ZORBIKDF_BENCH_INTERLEAVE_H

#include <functional>
#include <string>
#include <vector>

namespace zdf_bench {

// One side of a comparison.  connect runs before each of its chunks and
// disconnect after it, both untimed (a link that takes one client at a time
// must be given up for the other side); unit is one receipt or query, timed
// but for the first of each chunk.
// Each returns false with a message in *error when it failed.
struct Side {
  std::function<bool(std::string* error)> connect;
  std::function<bool(std::string* error)> unit;
  std::function<void()> disconnect;
};

// How a chunk's time stands for one unit: the mean (a rate) or the median of
// the units (a latency).
enum class PerUnit { kMean, kMedian };

struct Pacing {
  int repetitions;
  int chunk;  // units of one side in a row
  PerUnit perUnit;
};

// What the runs of one comparison measured, added up over every run.
struct Comparison {
  std::vector<double> caseSeconds;   // per unit, one figure per repetition
  std::vector<double> floorSeconds;  // the same, of the floor
  std::vector<double> caseUnits;     // every unit of the case, seconds
  std::vector<double> floorUnits;

  // floor time / case time per repetition: the case's speed against the floor.
  std::vector<double> SpeedRatios() const;
};

// Runs the comparison and adds its figures to *out; false with a message
// when a side failed (what was measured before stays in *out).
bool Interleave(const Side& subject, const Side& floor, const Pacing& pacing, Comparison* out, std::string* error);

double Median(std::vector<double> values);
// The value below which the given share of values lies (0.99 for p99).
double Percentile(std::vector<double> values, double share);

}  // namespace zdf_bench

#endif
