#include "goal_table.h"

#include <cstdio>

namespace zdf_bench {

void CollectingReporter::ReportRuns(const std::vector<Run>& runs) {
  for (const Run& run : runs) {
    const std::string& name = run.run_name.function_name;
    const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
    if (run.run_type == Run::RT_Aggregate && !median) continue;
    if (!median && haveMedian_[name]) continue;
    Result r;
    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    r.realSeconds = run.GetAdjustedRealTime() / unit;
    r.cpuSeconds = run.GetAdjustedCPUTime() / unit;
    for (const auto& counter : run.counters) r.counters[counter.first] = counter.second.value;
    if (run.error_occurred) r.error = run.error_message.empty() ? "failed" : run.error_message;
    results_[name] = r;
    if (median) haveMedian_[name] = true;
  }
  ConsoleReporter::ReportRuns(runs);
}

namespace {

int failures = 0;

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

double Counter(const Result& r, const char* name) {
  auto it = r.counters.find(name);
  return it == r.counters.end() ? 0.0 : it->second;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

void Heading(const char* title, const char* library, const char* floor, const char* ratio) {
  std::printf("\n%-46s %16s %16s %9s  %s\n", title, library, floor, ratio, "goal");
}

void Receipts(const std::map<std::string, Result>& results) {
  Heading("Whole receipts a second (10 items, unpaced)", "library", "raw floor", "ratio");
  for (const char* link : {"tcp", "pty"}) {
    for (const char* checks : {"one check", "check each"}) {
      const std::string base = std::string("receipts/") + link + "/" + checks;
      const Result* raw = Find(results, base + "/raw");
      if (raw == nullptr) continue;
      for (const char* face : {"legacy", "handle"}) {
        const Result* lib = Find(results, base + "/" + face);
        if (lib == nullptr) continue;
        const double ratio = raw->realSeconds / lib->realSeconds;
        std::printf("  %-44s %14.1f/s %14.1f/s %9.3f  >= 0.9 %s\n",
                    (std::string(link) + ", " + checks + ", " + face).c_str(), 1.0 / lib->realSeconds,
                    1.0 / raw->realSeconds, ratio, Verdict(ratio >= 0.9));
      }
    }
  }
}

void Queries(const std::map<std::string, Result>& results) {
  Heading("Query round trips, median us (p99)", "legacy", "raw bulk read", "ratio");
  for (const char* link : {"tcp", "pty"}) {
    for (const char* query : {"status DfFStRq", "clock DfSendCk", "identity DfIdRq"}) {
      const std::string base = std::string("query/") + link + "/" + query;
      const Result* lib = Find(results, base + "/legacy");
      const Result* raw = Find(results, base + "/raw");
      if (lib == nullptr || raw == nullptr) continue;
      char libText[32], rawText[32];
      std::snprintf(libText, sizeof libText, "%.1f (%.1f)", Counter(*lib, "p50_us"), Counter(*lib, "p99_us"));
      std::snprintf(rawText, sizeof rawText, "%.1f (%.1f)", Counter(*raw, "p50_us"), Counter(*raw, "p99_us"));
      const double ratio = Counter(*lib, "p50_us") / Counter(*raw, "p50_us");
      const bool status = query[0] == 's';
      std::printf("  %-44s %16s %16s %9.2f  %s%s\n", (std::string(link) + ", " + query).c_str(), libText, rawText,
                  ratio, status ? "<= 1.5 " : "", status ? Verdict(ratio <= 1.5) : "");
    }
  }
}

void Paced(const std::map<std::string, Result>& results) {
  Heading("Receipt at 9600 baud, x its wire time", "legacy", "raw floor", "wire ms");
  const std::pair<const char*, double> links[] = {{"pty", 1.01}, {"ser2net", 1.15}};
  for (const auto& link : links) {
    for (const char* checks : {"one check", "check each"}) {
      const std::string base = std::string("paced 9600/") + link.first + "/" + checks;
      const Result* lib = Find(results, base + "/legacy");
      const Result* raw = Find(results, base + "/raw");
      if (lib == nullptr || raw == nullptr) continue;
      const double x = Counter(*lib, "x_wire");
      std::printf("  %-44s %15.4fx %15.4fx %9.1f  <= %.2f %s\n", (std::string(link.first) + ", " + checks).c_str(), x,
                  Counter(*raw, "x_wire"), Counter(*lib, "wire_ms"), link.second, Verdict(x <= link.second));
    }
  }
}

void Budgets(const std::map<std::string, Result>& results) {
  Heading("Budgets", "measured", "", "");
  for (const char* face : {"legacy", "handle"}) {
    double worst = -1;
    for (const char* link : {"tcp", "pty"}) {
      for (const char* checks : {"one check", "check each"}) {
        const Result* lib = Find(results, std::string("receipts/") + link + "/" + checks + "/" + face);
        if (lib != nullptr && Counter(*lib, "allocs/call") > worst) worst = Counter(*lib, "allocs/call");
      }
    }
    if (worst < 0) continue;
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
    if (lib == nullptr || raw == nullptr) continue;
    std::printf("  %-44s %16.1f %16.1f %9.2f\n", base, lib->cpuSeconds * 1e9, raw->cpuSeconds * 1e9,
                lib->cpuSeconds / raw->cpuSeconds);
  }
  if (const Result* decoder = Find(results, "status decoder/pty")) {
    char share[32];
    std::snprintf(share, sizeof share, "%.0f +- %.0f", Counter(*decoder, "decode_ns"), Counter(*decoder, "decode_se_ns"));
    std::printf("  %-44s %16s %16.0f %9.3f\n", "status decoder (cpu beyond DfFStRq's read)", share,
                Counter(*decoder, "read_ns"), Counter(*decoder, "decode_ns") / Counter(*decoder, "read_ns"));
  }
}

}  // namespace

int PrintGoalTable(const std::map<std::string, Result>& results) {
  failures = 0;
  std::printf("\n==== ZORBIKDF against its raw floors (one run; medians where repeated) ====\n");
  Receipts(results);
  Queries(results);
  Paced(results);
  Budgets(results);
  CpuBound(results);
  std::printf("\n");
  return failures;
}

}  // namespace zdf_bench
