// A receipt with a check after every command on a line paced at 9600 baud,
// against the line's own time for the bytes it carries both ways (ten bit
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

double WireSeconds() { return static_cast<double>(ReceiptWireBytes(Checks::kAfterEachCommand)) * 10.0 / kBaud; }

void ReportWire(benchmark::State& state, Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  state.counters["wire_ms"] = WireSeconds() * 1000.0;
  state.counters["x_wire"] = seconds / (static_cast<double>(state.iterations()) * WireSeconds());
}

void Legacy(benchmark::State& state, Port port) {
  std::string error;
  if (!ConnectLegacy(port, 3000, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::size_t calls = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (!LegacyReceipt(Checks::kAfterEachCommand, &calls)) {
      state.SkipWithError("a command was not written or not confirmed");
      break;
    }
  }
  const Clock::duration elapsed = Clock::now() - start;
  DfDisconnect();
  ReportWire(state, elapsed);
}

void Raw(benchmark::State& state, Port port) {
  std::string error;
  Endpoint endpoint;
  if (!Prepare(port, &endpoint, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  RawLink link = RawLink::Open(endpoint, &error);
  if (!link.Valid()) {
    state.SkipWithError(error.c_str());
    return;
  }
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    if (!RawReceipt(link, Checks::kAfterEachCommand)) {
      state.SkipWithError("a frame was not written or not confirmed");
      break;
    }
  }
  ReportWire(state, Clock::now() - start);
}

}  // namespace

void RegisterPaced() {
  const std::pair<const char*, Port> links[] = {{"paced 9600/pty", Port::kPacedPty},
                                                {"paced 9600/ser2net", Port::kSer2Net}};
  for (const auto& link : links) {
    benchmark::RegisterBenchmark((std::string(link.first) + "/legacy").c_str(), Legacy, link.second)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4);
    benchmark::RegisterBenchmark((std::string(link.first) + "/raw").c_str(), Raw, link.second)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(4);
  }
}

}  // namespace zdf_bench
