#include "interleave.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace zdf_bench {
namespace {

using Clock = std::chrono::steady_clock;

// One chunk of one side; its time per unit, or a negative value on failure.
double Chunk(const Side& side, const Pacing& pacing, std::vector<double>* units, std::string* error) {
  if (side.connect && !side.connect(error)) return -1;
  // The first unit of a chunk pays for the switch from the other side (the
  // far end taking a new client, cold caches), not for the case: untimed.
  if (!side.unit(error)) {
    if (side.disconnect) side.disconnect();
    return -1;
  }
  std::vector<double> chunk;
  chunk.reserve(static_cast<std::size_t>(pacing.chunk));
  bool ok = true;
  for (int i = 0; i < pacing.chunk && ok; ++i) {
    const Clock::time_point start = Clock::now();
    ok = side.unit(error);
    chunk.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (side.disconnect) side.disconnect();
  if (!ok) return -1;
  units->insert(units->end(), chunk.begin(), chunk.end());
  if (pacing.perUnit == PerUnit::kMedian) return Median(chunk);
  double sum = 0;
  for (double seconds : chunk) sum += seconds;
  return sum / static_cast<double>(chunk.size());
}

}  // namespace

std::vector<double> Comparison::SpeedRatios() const {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < caseSeconds.size() && i < floorSeconds.size(); ++i)
    ratios.push_back(floorSeconds[i] / caseSeconds[i]);
  return ratios;
}

bool Interleave(const Side& subject, const Side& floor, const Pacing& pacing, Comparison* out, std::string* error) {
  for (int rep = 0; rep < pacing.repetitions; ++rep) {
    double spent[2] = {0, 0};  // the case's, the floor's
    for (int turn = 0; turn < 2; ++turn) {
      // Alternate which side goes first, so that neither always follows the other.
      const bool caseTurn = (turn + rep) % 2 == 0;
      spent[caseTurn ? 0 : 1] = Chunk(caseTurn ? subject : floor, pacing,
                                      caseTurn ? &out->caseUnits : &out->floorUnits, error);
      if (spent[caseTurn ? 0 : 1] < 0) return false;
    }
    out->caseSeconds.push_back(spent[0]);
    out->floorSeconds.push_back(spent[1]);
  }
  return true;
}

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size()));
  return values[std::min(values.size() - 1, at)];
}

}  // namespace zdf_bench
