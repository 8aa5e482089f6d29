// Whole receipts a second against dfsim, unpaced, over a pty and over TCP:
// the legacy face and the handle face beside the raw floor writing the
// identical bytes.  Both faces' loops also count the heap allocations of
// every call they make.
#include <benchmark/benchmark.h>

#include "bench.h"
#include "counting_allocator.h"
#include "links.h"
#include "receipt.h"
#include "zdf.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

// Sends receipts for as long as the state asks, counting the heap
// allocations of every call that receipt(&calls) makes.
template <typename Receipt>
void CountedReceipts(benchmark::State& state, Receipt receipt) {
  std::size_t calls = 0;
  unsigned long allocations = 0;
  for (auto _ : state) {
    zdf_alloc::Arm();
    const bool ok = receipt(&calls);
    allocations += zdf_alloc::Disarm();
    if (!ok) {
      state.SkipWithError("a command was not written or not confirmed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["allocs/call"] = calls != 0 ? static_cast<double>(allocations) / static_cast<double>(calls) : 0.0;
}

void Legacy(benchmark::State& state, Port port, Checks checks) {
  std::string error;
  if (!ConnectLegacy(port, 2000, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CountedReceipts(state, [checks](std::size_t* calls) { return LegacyReceipt(checks, calls); });
  DfDisconnect();
}

void Handle(benchmark::State& state, Port port, Checks checks) {
  std::string error;
  zdf_printer* printer = OpenHandle(port, 2000, &error);
  if (printer == nullptr) {
    state.SkipWithError(error.c_str());
    return;
  }
  CountedReceipts(state, [printer, checks](std::size_t* calls) { return HandleReceipt(printer, checks, calls); });
  zdf_close(printer);
}

void Raw(benchmark::State& state, Port port, Checks checks) {
  std::string error;
  RawLink link = RawLink::Open(port, &error);
  if (!link.Valid()) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!RawReceipt(link, checks)) {
      state.SkipWithError("a frame was not written or not confirmed");
      break;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

}  // namespace

void RegisterReceipts() {
  struct Case {
    const char* name;
    Port port;
    Checks checks;
  };
  const Case cases[] = {
      {"receipts/tcp/one check", Port::kTcp, Checks::kOneAtTheEnd},
      {"receipts/tcp/check each", Port::kTcp, Checks::kAfterEachCommand},
      {"receipts/pty/one check", Port::kPty, Checks::kOneAtTheEnd},
      {"receipts/pty/check each", Port::kPty, Checks::kAfterEachCommand},
  };
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string(c.name) + "/legacy").c_str(), Legacy, c.port, c.checks)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark((std::string(c.name) + "/handle").c_str(), Handle, c.port, c.checks)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark((std::string(c.name) + "/raw").c_str(), Raw, c.port, c.checks)
        ->UseRealTime()
        ->Unit(benchmark::kMicrosecond)
        ->MinTime(1.0);
  }
}

}  // namespace zdf_bench
