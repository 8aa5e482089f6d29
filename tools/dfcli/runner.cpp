#include "runner.h"

#include <memory>
#include <thread>

#include "progress.h"
#include "terminal.h"
#include "trace_printer.h"

namespace dfcli {
namespace {

// Opens the printer, sets it up and runs the plan on it.
void RunOne(const Plan& plan, const Target& target, const RunOptions& options, bool progressAllowed,
            TracePrinter* tracer, PrinterResult* result) {
  result->printer = target.Name();
  // Declared before the handle, so that it outlives the handle's last trace.
  TracePrinter::Context traceContext{tracer, result->printer, "", 0};
  zdf_printer* handle = nullptr;
  int opened = OpenTarget(target, options.link, &handle);
  if (opened != ZDF_OK) {
    DescribeFailure(nullptr, opened, "cannot open the printer", &result->message, &result->error);
    result->exit = ExitFor(opened);
    return;
  }
  std::unique_ptr<zdf_printer, void (*)(zdf_printer*)> owner(handle, zdf_close);
  Session session(handle, result, progressAllowed);
  try {
    // Every command is followed by its verdict: a refusal shows as one.
    session.Check(zdf_set_verdicts(handle, 1), "set up the handle");
    if (options.link.deadlineMs != 0) {
      session.Check(zdf_set_call_deadline(handle, options.link.deadlineMs), "set the call deadline");
    }
    if (options.trace) session.Check(TracePrinter::Attach(handle, &traceContext), "turn the trace on");
    plan.perPrinter(session);
  } catch (const Stopped&) {
    // the failure is in the result
  }
  owner.reset();
  TracePrinter::Flush(&traceContext);
}

}  // namespace

std::vector<PrinterResult> RunOnPrinters(const Plan& plan, const std::vector<Target>& targets,
                                         const RunOptions& options) {
  std::vector<PrinterResult> results(targets.size());
  TracePrinter tracer(stderr);
  bool progressAllowed = targets.size() == 1 && !options.trace && StandardErrorIsTerminal();
  if (targets.size() == 1) {
    RunOne(plan, targets[0], options, progressAllowed, &tracer, &results[0]);
    return results;
  }
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    threads.emplace_back(RunOne, std::cref(plan), std::cref(targets[i]), std::cref(options), false, &tracer,
                         &results[i]);
  }
  for (std::thread& t : threads) t.join();
  return results;
}

}  // namespace dfcli
