// Query round trips over a pty and TCP, interleaved with the raw floor,
// which writes the same query and reads the same reply in bulk; each call is
// timed on its own for the median and the 99th percentile.  The status
// decoder's share is the processor time DfFStRqDecode takes beyond DfFStRq,
// which reads the same reply.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cmath>
#include <memory>
#include <string>

#include "bench.h"
#include "compare_case.h"
#include "interleave.h"
#include "links.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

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

Side LegacySide(Port port, Query q) {
  Side side;
  side.connect = [port](std::string* error) { return ConnectLegacy(port, 2000, error); };
  side.unit = [q](std::string* error) {
    if (Ask(q)) return true;
    *error = "the legacy query got no reply";
    return false;
  };
  side.disconnect = [] { DfDisconnect(); };
  return side;
}

Side RawSide(Port port, Query q) {
  auto link = std::make_shared<std::unique_ptr<RawLink>>();
  Side side;
  side.connect = [port, link](std::string* error) {
    *link = std::make_unique<RawLink>(RawLink::Open(port, error));
    return (*link)->Valid();
  };
  side.unit = [q, link](std::string* error) {
    char reply[512];
    if ((*link)->Write(QueryFrame(q)) && (*link)->ReadReply(reply, sizeof reply) > 0) return true;
    *error = "the raw query got no reply";
    return false;
  };
  side.disconnect = [link] { link->reset(); };
  return side;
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
  // A chunk of queries takes a few milliseconds; each is timed on its own,
  // and the chunk's median stands for it.
  const Pacing pacing{15, 100, PerUnit::kMedian};
  for (const auto& link : links) {
    for (const Case& c : queries) {
      CompareCase compare;
      compare.subject = [link, c] { return LegacySide(link.second, c.query); };
      compare.floor = [link, c] { return RawSide(link.second, c.query); };
      compare.pacing = pacing;
      RegisterComparison(std::string("query/") + link.first + "/" + c.name + "/legacy", compare);
    }
  }
  benchmark::RegisterBenchmark("status decoder/pty", DecoderShare)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}

}  // namespace zdf_bench
