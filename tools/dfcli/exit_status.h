// dfcli's exit statuses, and which one a result of the library gives.
#ifndef DFCLI_EXIT_STATUS_H
#define DFCLI_EXIT_STATUS_H

namespace dfcli {

enum ExitStatus {
  kExitOk = 0,
  kExitRefused = 1,         // the printer refused a command
  kExitBadInput = 2,        // nothing was sent
  kExitLink = 3,            // the device or host, or the journal, could not be used
  kExitUnknownOutcome = 4,  // a receipt's closing went out, its verdict is unknown, or its key is in doubt
};

// For a zdf_result, or a result of the journal, other than ZDF_OK.
ExitStatus ExitFor(int result);
// "refused", "input", "link", "unknown_outcome".
const char* KindOf(ExitStatus status);
// The kind of a failed result: KindOf its status, but "in_doubt",
// "key_conflict" and "journal" for the journal's own.
const char* KindFor(int result);

}  // namespace dfcli

#endif
