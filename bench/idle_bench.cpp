// The processor a query uses while it waits for a reply that never comes: a
// clock query to a dfsim that went silent after the connection, with a read
// time-out of one second, timed by the thread's own processor clock.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>

#include "bench.h"
#include "links.h"
#include "zorbikdf.h"

namespace zdf_bench {
namespace {

using Clock = std::chrono::steady_clock;

double ThreadSeconds() {
  struct rusage usage;
  getrusage(RUSAGE_THREAD, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void WaitForSilence(benchmark::State& state, Port port) {
  double busy = 0;
  double waited = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::string error;
    if (!ConnectLegacy(port, 1000, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    state.ResumeTiming();
    unsigned short f[6];
    const double cpuBefore = ThreadSeconds();
    const Clock::time_point start = Clock::now();
    const int answered = DfSendCk(&f[0], &f[1], &f[2], &f[3], &f[4], &f[5]);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    busy += ThreadSeconds() - cpuBefore;
    waited += wall;
    state.PauseTiming();
    DfDisconnect();
    state.ResumeTiming();
    if (answered != 0 || wall < 0.95) {
      state.SkipWithError("the query did not wait for its time-out");
      break;
    }
  }
  if (waited > 0) state.counters["cpu_pct"] = 100.0 * busy / waited;
}

}  // namespace

void RegisterIdle() {
  benchmark::RegisterBenchmark("waiting 1 s/pty/legacy", WaitForSilence, Port::kSilentPty)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
  benchmark::RegisterBenchmark("waiting 1 s/tcp/legacy", WaitForSilence, Port::kSilentTcp)
      ->UseRealTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(2);
}

}  // namespace zdf_bench
