// The second word on a closing: a verdict of "executed" can answer the
// command before the closing (the closing lost on the way, the ENQ after it
// arriving), so a closing counts as taken only when the fiscal status read
// after it shows the receipt no longer open and, where the counter before the
// receipt is known, the counter one higher.
#ifndef ZORBIKDF_HANDLE_CLOSING_CONFIRMATION_H
#define ZORBIKDF_HANDLE_CLOSING_CONFIRMATION_H

#include "handle/printer_handle.h"

namespace zdf {
namespace handle {

// After a closing (named what) whose verdict said executed: ZDF_OK when the
// status confirms it; ZDF_E_NOT_TAKEN when it shows the closing was not
// taken, *stillOpen telling whether the receipt is still open; ZDF_E_IN_DOUBT
// when the counter moved by other than one; the status read's failure when it
// cannot be read.  counterBefore is the counter before the receipt's header,
// or kCounterUnknown.
int ConfirmClosing(zdf_printer* printer, const char* what, long counterBefore, bool* stillOpen);

}  // namespace handle
}  // namespace zdf

#endif
