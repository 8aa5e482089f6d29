// A receipt, with one check at the end or a check after every command, on a
// line paced at 9600 baud, against the line's own time for the bytes it carries both ways (ten bit
// times a byte): on dfsim's pty, and through Debian's ser2net, whose serial
// side is that pty.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench.h"
#include "links.h"
#include "receipt.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBaud = 9600;

double WireSeconds(Checks checks) { return static_cast<double>(ReceiptWireBytes(checks)) * 10.0 / kBaud; }

void ReportWire(benchmark::State& state, Checks checks, Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  state.counters["wire_ms"] = WireSeconds(checks) * 1000.0;
  state.counters["x_wire"] = seconds / (static_cast<double>(state.iterations()) * WireSeconds(checks));
}

void Legacy(benchmark::State& state, Port port, Checks checks) {
  std::string error;
  if (!ConnectLegacy(port, 3000, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t calls = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (!LegacyReceipt(checks, &calls)) {
      state.SkipWithError("a command was not written or not confirmed");
      break;
    }
  }
  const Clock::duration elapsed = Clock::now() - start;
  DfDisconnect();
  ReportWire(state, checks, elapsed);
}

void Raw(benchmark::State& state, Port port, Checks checks) {
  std::string error;
  RawLink link = RawLink::Open(port, &error);
  if (!link.Valid()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (!RawReceipt(link, checks)) {
      state.SkipWithError("a frame was not written or not confirmed");
      break;
    }
  }
  ReportWire(state, checks, Clock::now() - start);
}

}  // namespace

void RegisterPaced() {
  struct Case {
    const char* name;
    Port port;
    Checks checks;
  };
  const Case cases[] = {
      {"paced 9600/pty/one check", Port::kPacedPty, Checks::kOneAtTheEnd},
      {"paced 9600/pty/check each", Port::kPacedPty, Checks::kAfterEachCommand},
      {"paced 9600/ser2net/one check", Port::kSer2Net, Checks::kOneAtTheEnd},
      {"paced 9600/ser2net/check each", Port::kSer2Net, Checks::kAfterEachCommand},
  };
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/legacy").c_str(), Legacy, c.port, c.checks)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4);
    benchmark::RegisterBenchmark((std::string(c.name) + "/raw").c_str(), Raw, c.port, c.checks)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4);
  }
}

}  // namespace zdf_bench
