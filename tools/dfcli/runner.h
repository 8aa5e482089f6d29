// Runs a plan on each printer named on the command line, at the same time
// when there are several: one handle and one thread each.
#ifndef DFCLI_RUNNER_H
#define DFCLI_RUNNER_H

#include <vector>

#include "plan.h"
#include "target.h"

namespace dfcli {

struct RunOptions {
  LinkOptions link;
  bool trace = false;  // the frame trace on standard error
};

// One result per target, in the targets' order.
std::vector<PrinterResult> RunOnPrinters(const Plan& plan, const std::vector<Target>& targets,
                                         const RunOptions& options);

}  // namespace dfcli

#endif
