// The options that say where the printers are and how to talk to them.
#ifndef DFCLI_GLOBAL_OPTIONS_H
#define DFCLI_GLOBAL_OPTIONS_H

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "runner.h"
#include "target.h"

namespace dfcli {

struct GlobalOptions {
  std::vector<Target> targets;  // in the order given
  std::string ini;              // --ini FILE
  std::string journal;          // --journal FILE
  RunOptions run;
  bool json = false;
  // The first bad --port, --device or --tcp, reported once parsing is done.
  std::string targetError;
};

void AddGlobalOptions(CLI::App& app, GlobalOptions* options);

// After parsing: puts --ini into effect.  Throws InputError.
void ApplyGlobalOptions(const GlobalOptions& options);

}  // namespace dfcli

#endif
