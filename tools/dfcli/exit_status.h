// dfcli's exit statuses, and which one a result of the library gives.
#ifndef DFCLI_EXIT_STATUS_H
#define DFCLI_EXIT_STATUS_H

namespace dfcli {

enum ExitStatus {
  kExitOk = 0,
  kExitRefused = 1,         // the printer refused a command
  kExitBadInput = 2,        // nothing was sent
  kExitLink = 3,            // the device or host could not be used
  kExitUnknownOutcome = 4,  // a receipt's closing went out, its verdict is unknown
};

// For a zdf_result other than ZDF_OK.
ExitStatus ExitFor(int result);
// "refused", "input", "link", "unknown_outcome".
const char* KindOf(ExitStatus status);

}  // namespace dfcli

#endif
