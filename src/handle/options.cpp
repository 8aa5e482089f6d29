// The options of a handle: its code page, verdicts after each command, the
// deadline of a whole reply, and the frame trace.
#include "handle/arguments.h"
#include "protocol/timed_reply.h"

using namespace zdf::handle;

extern "C" {

int zdf_set_codepage(zdf_printer* printer, zdf_codepage codepage) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  switch (codepage) {
    case ZDF_CODEPAGE_WINDOWS_1250:
      printer->codepage = zdf::CodePage::kWindows1250;
      return ZDF_OK;
    case ZDF_CODEPAGE_MAZOVIA:
      printer->codepage = zdf::CodePage::kMazovia;
      return ZDF_OK;
  }
  return Fail(printer, ZDF_E_ARGUMENT, "codepage: %d is neither Windows-1250 (0) nor Mazovia (1)",
              static_cast<int>(codepage));
}

int zdf_set_verdicts(zdf_printer* printer, int on) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  printer->verdicts = on != 0;
  return ZDF_OK;
}

int zdf_set_call_deadline(zdf_printer* printer, unsigned deadline_ms) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  // The one value above the longest deadline means none to the reader.
  printer->deadlineMs = deadline_ms < zdf::kLongestDeadlineMs ? deadline_ms : zdf::kLongestDeadlineMs;
  return ZDF_OK;
}

}  // extern "C"
