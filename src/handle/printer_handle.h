// What a handle of the handle face is: one printer object of its own, the
// options the application set, and the message of its last call.  Handles
// share nothing with each other or with the legacy face's default object.
#ifndef ZORBIKDF_HANDLE_PRINTER_HANDLE_H
#define ZORBIKDF_HANDLE_PRINTER_HANDLE_H

#include <cstddef>
#include <cstdint>

#include "core/printer.h"
#include "handle/message.h"
#include "protocol/codepage.h"
#include "zdf.h"

namespace zdf {
namespace handle {
constexpr long kCounterUnknown = -1;
}  // namespace handle
}  // namespace zdf

struct zdf_printer {
  zdf::FiscalPrinter core;
  // The device path, "COMn" or "host:port" the application opened.
  char name[zdf::kTargetSize] = {};
  zdf::handle::Message message;
  int printerError = 0;
  zdf::CodePage codepage = zdf::CodePage::kWindows1250;
  bool verdicts = false;
  // The longest a whole reply may take (0: four of the link's read
  // time-outs).
  unsigned deadlineMs = 0;
  zdf_trace_fn trace = nullptr;
  void* traceContext = nullptr;
  // The receipt counter of the last fiscal status read, and the link's count
  // of blocks written when it was read: while that count stands, nothing
  // that could move the counter went out since.  A receipt's header keeps
  // the counter it found so, so that its closing can be told from one the
  // printer never took; kCounterUnknown where none is known.
  long counterRead = zdf::handle::kCounterUnknown;
  std::uint32_t counterReadAtBlock = 0;
  long counterBeforeReceipt = zdf::handle::kCounterUnknown;
};

namespace zdf {
namespace handle {

// The start of every call on a handle: the message and the printer's error
// number of the call before are forgotten, and so is the link's last fault.
// False (the call must return ZDF_E_ARGUMENT) for a null handle, which has
// no message to keep: the calling thread's message says so instead.
bool StartCall(zdf_printer* printer);

// Where the handle's link goes, for messages: the device path or host:port
// it was opened to (a Windows device as "COM3", not "\\.\COM3").
const char* TargetName(const zdf_printer* printer);

// Records message and returns code.
int Fail(zdf_printer* printer, int code, const char* format, ...) ZDF_PRINTF_LIKE(3, 4);

// The link's failure while doing what doing says ("writing \"$l\""), as a
// code and a message naming the device or host and the system's reason.
int LinkFailure(zdf_printer* printer, const char* doing);

// After a legacy command returned: its failure, or with verdicts on the
// printer's verdict on it.  what names the command in messages.
int AfterCommand(zdf_printer* printer, int legacyResult, const char* what);

// The printer's verdict on the last command: ZDF_OK, ZDF_E_REFUSED with the
// error number asked and kept, or the link's or the reply's failure.
int Verdict(zdf_printer* printer, const char* what);

// The printer's last error number, read strictly.
int ErrorNumber(zdf_printer* printer, int* number);

}  // namespace handle
}  // namespace zdf

#endif
