#include "exit_status.h"

#include "zdf.h"

namespace dfcli {

ExitStatus ExitFor(int result) {
  switch (result) {
    case ZDF_OK: return kExitOk;
    case ZDF_E_REFUSED: return kExitRefused;
    case ZDF_E_ARGUMENT:
    case ZDF_E_UNSUPPORTED: return kExitBadInput;
    default: return kExitLink;
  }
}

const char* KindOf(ExitStatus status) {
  switch (status) {
    case kExitOk: return "ok";
    case kExitRefused: return "refused";
    case kExitBadInput: return "input";
    case kExitLink: return "link";
    case kExitUnknownOutcome: return "unknown_outcome";
  }
  return "unknown";
}

}  // namespace dfcli
