// Query round trips over a pty and TCP, each call timed on its own for the
// median and the 99th percentile; the raw floor writes the same query and
// reads the same reply in bulk.  The status decoder's share is the processor
// time DfFStRqDecode takes beyond DfFStRq, which reads the same reply.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench.h"
#include "links.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

using Clock = std::chrono::steady_clock;

enum class Query { kStatus, kClock, kIdentity };

const char* QueryFrame(Query q) {
  switch (q) {
    case Query::kStatus: return "\x1BP0#s\x1B\\";
    case Query::kClock: return "\x1BP#c\x1B\\";
    case Query::kIdentity: return "\x1BP#v\x1B\\";
  }
  return "";
}

bool Ask(Query q) {
  switch (q) {
    case Query::kStatus: {
      char reply[258];
      return DfFStRq(reply) > 0;
    }
    case Query::kClock: {
      unsigned short f[6];
      return DfSendCk(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]) == 1;
    }
    case Query::kIdentity: {
      char text1[124], text2[124];
      return DfIdRq(text1, text2) == 1;
    }
  }
  return false;
}

// Per-call times, kept without allocating inside the timed loop.
class Samples {
 public:
  Samples() { ns_.reserve(1 << 18); }
  void Add(Clock::duration d) {
    if (ns_.size() < ns_.capacity()) ns_.push_back(std::chrono::duration<double, std::micro>(d).count());
  }
  void Report(benchmark::State& state) {
    if (ns_.empty()) return;
    std::sort(ns_.begin(), ns_.end());
    state.counters["p50_us"] = ns_[ns_.size() / 2];
    state.counters["p99_us"] = ns_[std::min(ns_.size() - 1, ns_.size() * 99 / 100)];
  }

 private:
  std::vector<double> ns_;
};

void Legacy(benchmark::State& state, Port port, Query q) {
  std::string error;
  if (!ConnectLegacy(port, 2000, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Samples samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool ok = Ask(q);
    samples.Add(Clock::now() - start);
    if (!ok) {
      state.SkipWithError("the query got no reply");
      break;
    }
  }
  DfDisconnect();
  samples.Report(state);
}

void Raw(benchmark::State& state, Port port, Query q) {
  std::string error;
  RawLink link = RawLink::Open(port, &error);
  if (!link.Valid()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::string query = QueryFrame(q);
  char reply[512];
  Samples samples;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const bool ok = link.Write(query) && link.ReadReply(reply, sizeof reply) > 0;
    samples.Add(Clock::now() - start);
    if (!ok) {
      state.SkipWithError("the query got no reply");
      break;
    }
  }
  samples.Report(state);
}

double ThreadCpuNs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// The decoder cannot be called apart from its read, so each iteration runs
// DfFStRq and DfFStRqDecode on the same reply, in alternating order, and
// takes the difference of their processor times: the system calls of the
// two reads cancel out on average, the decoding remains.
void DecoderShare(benchmark::State& state) {
  std::string error;
  if (!ConnectLegacy(Port::kPty, 2000, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  unsigned char listCount, s[8];
  int amounts1[7], counter, amounts2[8], last;
  char finalText[16];
  char reply[258];
  auto decode = [&] {
    return DfFStRqDecode(&listCount, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5], &s[6], &s[7], amounts1, &counter,
                         amounts2, &last, finalText) == 1;
  };
  auto read = [&] { return DfFStRq(reply) > 0; };
  double sum = 0, sumOfSquares = 0, readSum = 0;
  std::size_t n = 0;
  for (auto _ : state) {
    const bool decodeFirst = (n & 1) != 0;
    const double a = ThreadCpuNs();
    const bool ok1 = decodeFirst ? decode() : read();
    const double b = ThreadCpuNs();
    const bool ok2 = decodeFirst ? read() : decode();
    const double c = ThreadCpuNs();
    if (!ok1 || !ok2) {
      state.SkipWithError("the status query failed");
      break;
    }
    const double difference = decodeFirst ? (b - a) - (c - b) : (c - b) - (b - a);
    sum += difference;
    sumOfSquares += difference * difference;
    readSum += decodeFirst ? c - b : b - a;
    ++n;
  }
  DfDisconnect();
  if (n < 2) return;
  const double mean = sum / static_cast<double>(n);
  const double variance = (sumOfSquares / static_cast<double>(n) - mean * mean) / static_cast<double>(n - 1);
  state.counters["decode_ns"] = mean;
  state.counters["decode_se_ns"] = std::sqrt(variance > 0 ? variance : 0);
  state.counters["read_ns"] = readSum / static_cast<double>(n);
}

}  // namespace

void RegisterQueries() {
  struct Case {
    const char* name;
    Query query;
  };
  const Case queries[] = {{"status DfFStRq", Query::kStatus}, {"clock DfSendCk", Query::kClock},
                          {"identity DfIdRq", Query::kIdentity}};
  const std::pair<const char*, Port> links[] = {{"tcp", Port::kTcp}, {"pty", Port::kPty}};
  for (const auto& link : links) {
    for (const Case& c : queries) {
      const std::string name = std::string("query/") + link.first + "/" + c.name;
      benchmark::RegisterBenchmark((name + "/legacy").c_str(), Legacy, link.second, c.query)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.5);
      benchmark::RegisterBenchmark((name + "/raw").c_str(), Raw, link.second, c.query)
          ->UseRealTime()
          ->Unit(benchmark::kMicrosecond)
          ->MinTime(0.5);
    }
  }
  benchmark::RegisterBenchmark("status decoder/pty", DecoderShare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}

}  // namespace zdf_bench
