// zdf_bench: the library against raw floors that move the identical bytes.
// Before any timing it checks that the legacy face writes exactly the bytes
// the floors write; after the run it prints the table of ratios and goals.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "bench.h"
#include "families.h"
#include "goal_table.h"
#include "links.h"

namespace {

void OnStop(int signal) {
  zdf_bench::KillStartedFromSignal();
  _exit(128 + signal);
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGINT, OnStop);
  signal(SIGTERM, OnStop);
  signal(SIGPIPE, SIG_IGN);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;

  std::string error;
  if (!zdf_bench::CaptureFrames(&error)) {
    std::fprintf(stderr, "zdf_bench: %s\n", error.c_str());
    return 1;
  }
  zdf_bench::RegisterMicro();
  zdf_bench::RegisterReceipts();
  zdf_bench::RegisterQueries();
  zdf_bench::RegisterPaced();
  zdf_bench::RegisterIdle();

  zdf_bench::CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  zdf_bench::StopAll();
  const int failures = zdf_bench::PrintGoalTable(reporter.Results());
  benchmark::Shutdown();
  return failures == 0 ? 0 : 1;
}
