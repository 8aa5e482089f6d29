/*
 * Keeps one result per benchmark name while the run reports, then prints the tables of ratios and
 * goals. Receipt, query and paced rows take their times and ratios from the figures in
 * Comparisons(), using the collected results for errors and counters; budgets and CPU-bound rows
 * use the collected results alone. Rows with no result are left out, and errors are printed and
 * counted through Find. A missed goal is only printed: it does not add to the count PrintGoalTable
 * returns.
 */
#include "goal_table.h"

#include <algorithm>
#include <cstdio>

#include "compare_case.h"
#include "interleave.h"

namespace zdf_bench {

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    // The function name leaves out suffixes such as the iteration count, so the plain registered
    // names used below are found.
    const std::string& name = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    // A median already stored is not replaced by a single repetition; without one, the latest run
    // stands.
    if (!median && haveMedian_[name]) continue;
    Result r;
    // Adjusted times come in the run's own unit; dividing gives seconds: 2000 in microseconds over
    // 1e6 is 0.002.
    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    r.realSeconds = run.GetAdjustedRealTime() / unit;
    r.cpuSeconds = run.GetAdjustedCPUTime() / unit;
    for (const auto& counter : run.counters) r.counters[counter.first] = counter.second.value;
    // Find takes an empty error for success, so an empty message needs a substitute.
    if (run.error_occurred) r.error = run.error_message.empty() ? "failed" : run.error_message;
    results_[name] = r;
    if (median) haveMedian_[name] = true;
  }
  ConsoleReporter::ReportRuns(runs);
}

namespace {

int failures = 0;

// Null both for a case that has no result, silently, and for one that failed, which is printed and
// counted.
const Result* Find(const std::map<std::string, Result>& results, const std::string& name) {
  auto it = results.find(name);
  if (it == results.end()) return nullptr;
  if (!it->second.error.empty()) {
    std::printf("  %-44s error: %s\n", name.c_str(), it->second.error.c_str());
    ++failures;
    return nullptr;
  }
  return &it->second;
}

// A counter the case did not set reads as 0.
double Counter(const Result& r, const char* name) {
  auto it = r.counters.find(name);
  return it == r.counters.end() ? 0.0 : it->second;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void Heading(const char* title, const char* library, const char* floor, const char* ratio) {
  std::printf("\n%-46s %16s %16s %9s  %s\n", title, library, floor, ratio, "goal");
}

// The median of a comparison's per-repetition ratios and their range.
struct Spread {
  double median, low, high;
};

Spread SpreadOf(const std::vector<double>& ratios) {
  // An empty range gives end iterators, which must not be dereferenced.
  if (ratios.empty()) return {0, 0, 0};
  auto range = std::minmax_element(ratios.begin(), ratios.end());
  return {Median(ratios), *range.first, *range.second};
}

// Turns speed ratios into time ratios: a case at 0.8 of the floor's speed takes 1.25 times as
// long.
std::vector<double> Reciprocals(std::vector<double> values) {
  for (double& v : values) v = 1.0 / v;
  return values;
}

// The interleaved comparison of a case that ran without an error, or null.
const Comparison* Compared(const std::map<std::string, Result>& results, const std::string& name) {
  if (Find(results, name) == nullptr) return nullptr;
  auto it = Comparisons().find(name);
  // Callers take medians and divide by them, so a case with no figures counts as absent.
  return it == Comparisons().end() || it->second.caseSeconds.empty() ? nullptr : &it->second;
}

// The format must hold exactly two floating-point conversions, low then high; text beyond 47
// characters is cut.
std::string RangeText(const Spread& spread, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, spread.low, spread.high);
  return text;
}

void Receipts(const std::map<std::string, Result>& results) {
  Heading("Whole receipts a second (10 items, unpaced)", "library", "raw floor", "ratio");
  for (const char* link : {"tcp", "pty"}) {
    for (const char* checks : {"one check", "check each"}) {
      for (const char* face : {"legacy", "handle"}) {
        const Comparison* c = Compared(results, std::string("receipts/") + link + "/" + checks + "/" + face);
        if (c == nullptr) continue;
        // The median of the repetitions' ratios, which can differ from the quotient of the two
        // printed rates.
        const Spread ratio = SpreadOf(c->SpeedRatios());
        std::printf("  %-44s %14.1f/s %14.1f/s %9.3f  >= 0.9 %-6s %s\n",
                    (std::string(link) + ", " + checks + ", " + face).c_str(), 1.0 / Median(c->caseSeconds),
                    1.0 / Median(c->floorSeconds), ratio.median, Verdict(ratio.median >= 0.9),
                    RangeText(ratio, "(range %.3f-%.3f)").c_str());
      }
    }
  }
}

// Median and p99 come from the single round trips pooled over the repetitions, while the ratio is
// taken per repetition.
void Queries(const std::map<std::string, Result>& results) {
  Heading("Query round trips, median us (p99)", "legacy", "raw bulk read", "ratio");
  for (const char* link : {"tcp", "pty"}) {
    for (const char* query : {"status DfFStRq", "clock DfSendCk", "identity DfIdRq"}) {
      const Comparison* c = Compared(results, std::string("query/") + link + "/" + query + "/legacy");
      if (c == nullptr) continue;
      char libText[32], rawText[32];
      std::snprintf(libText, sizeof libText, "%.1f (%.1f)", Median(c->caseUnits) * 1e6,
                    Percentile(c->caseUnits, 0.99) * 1e6);
      std::snprintf(rawText, sizeof rawText, "%.1f (%.1f)", Median(c->floorUnits) * 1e6,
                    Percentile(c->floorUnits, 0.99) * 1e6);
      // Here the ratio is of times: the library's over the floor's.
      const Spread ratio = SpreadOf(Reciprocals(c->SpeedRatios()));
      // Only the status query has a goal, picked by its first letter; another name starting with s
      // would get it too.
      const bool status = query[0] == 's';
      std::printf("  %-44s %16s %16s %9.2f  %-6s %-6s %s\n", (std::string(link) + ", " + query).c_str(), libText,
                  rawText, ratio.median, status ? "<= 1.5" : "", status ? Verdict(ratio.median <= 1.5) : "",
                  RangeText(ratio, "(range %.2f-%.2f)").c_str());
    }
  }
}

void Paced(const std::map<std::string, Result>& results) {
  Heading("Receipt at 9600 baud, x its wire time", "legacy", "raw floor", "wire ms");
  const std::pair<const char*, double> links[] = {{"pty", 1.01}, {"ser2net", 1.15}};
  for (const auto& link : links) {
    for (const char* checks : {"one check", "check each"}) {
      const std::string name = std::string("paced 9600/") + link.first + "/" + checks + "/legacy";
      const Comparison* c = Compared(results, name);
      if (c == nullptr) continue;
      // Find cannot return null here, because Compared already went through it for this name.
      const double wireMs = Counter(*Find(results, name), "wire_ms");
      // Seconds become milliseconds, then multiples of the wire time: 0.505 s against 500 ms gives
      // 1.01. The goal is held against this figure; the ratio to the raw floor is only shown.
      const double x = Median(c->caseSeconds) * 1e3 / wireMs;
      const Spread ratio = SpreadOf(Reciprocals(c->SpeedRatios()));
      std::printf("  %-44s %15.4fx %15.4fx %9.1f  <= %.2f %-6s (legacy/raw %.4f, range %.4f-%.4f)\n",
                  (std::string(link.first) + ", " + checks).c_str(), x, Median(c->floorSeconds) * 1e3 / wireMs,
                  wireMs, link.second, Verdict(x <= link.second), ratio.median, ratio.low, ratio.high);
    }
  }
}

void Budgets(const std::map<std::string, Result>& results) {
  Heading("Budgets", "measured", "", "");
  for (const char* face : {"legacy", "handle"}) {
    // Stays negative when no variant has a result, so such a face gets no row instead of a false
    // 0.
    double worst = -1;
    for (const char* link : {"tcp", "pty"}) {
      for (const char* checks : {"one check", "check each"}) {
        const Result* lib = Find(results, std::string("receipts/") + link + "/" + checks + "/" + face);
        if (lib != nullptr && Counter(*lib, "allocs/call") > worst) worst = Counter(*lib, "allocs/call");
      }
    }
    if (worst < 0) continue;
    // Only the legacy face is held to zero allocations; for the handle the figure is just shown.
    const bool legacy = face[0] == 'l';
    std::printf("  %-44s %16.3f %16s %9s  %s%s\n",
                (std::string("heap allocations per ") + face + " call (receipts)").c_str(), worst, "", "",
                legacy ? "== 0 " : "", legacy ? Verdict(worst == 0) : "");
  }
  for (const char* link : {"pty", "tcp"}) {
    const Result* r = Find(results, std::string("waiting 1 s/") + link + "/legacy");
    if (r == nullptr) continue;
    const double pct = Counter(*r, "cpu_pct");
    std::printf("  %-44s %15.3f%% %16s %9s  < 1%% %s\n", (std::string("core used waiting 1 s, ") + link).c_str(), pct,
                "", "", Verdict(pct < 1.0));
  }
}

void CpuBound(const std::map<std::string, Result>& results) {
  Heading("CPU-bound parts, ns per call", "legacy", "raw floor", "ratio");
  // The decoder's floor is the processor time of the read it follows.
  const char* pairs[] = {"frame/item line $l",    "frame/closing $e", "frame/extended end $x", "frame/shift report #f",
                         "frame/rate table $p",   "FormatAmount",     "DfWin2Maz 40 chars"};
  for (const char* base : pairs) {
    const Result* lib = Find(results, std::string(base) + "/legacy");
    const Result* raw = Find(results, std::string(base) + "/raw");
    // A quotient needs both sides, so a pair with one missing is skipped.
    if (lib == nullptr || raw == nullptr) continue;
    std::printf("  %-44s %16.1f %16.1f %9.2f\n", base, lib->cpuSeconds * 1e9, raw->cpuSeconds * 1e9,
                lib->cpuSeconds / raw->cpuSeconds);
  }
  if (const Result* decoder = Find(results, "status decoder/pty")) {
    char share[32];
    // These counters are already in nanoseconds, so they are not scaled like the times above.
    std::snprintf(share, sizeof share, "%.0f +- %.0f", Counter(*decoder, "decode_ns"), Counter(*decoder, "decode_se_ns"));
    std::printf("  %-44s %16s %16.0f %9.3f\n", "status decoder (cpu beyond DfFStRq's read)", share,
                Counter(*decoder, "read_ns"), Counter(*decoder, "decode_ns") / Counter(*decoder, "read_ns"));
  }
}

}  // namespace

int PrintGoalTable(const std::map<std::string, Result>& results) {
  // Starts the count afresh, since the variable outlives the call.
  failures = 0;
  std::printf("\n==== ZORBIKDF against its raw floors (one run; each case interleaved with its floor: medians of the "
              "repetitions, ratios taken per repetition, with their range) ====\n");
  Receipts(results);
  Queries(results);
  Paced(results);
  Budgets(results);
  CpuBound(results);
  std::printf("\n");
  return failures;
}

}  // namespace zdf_bench
