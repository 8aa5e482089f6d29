/*
 * Compares the printer's claim that a closing was executed with a fiscal status read afterwards.
 * An open receipt settles the matter at once; otherwise the receipt counter is compared with its
 * value before the receipt. Success sends nothing further, and a failure leaves its reason in the
 * handle's message.
 */
#include "handle/closing_confirmation.h"

#include "handle/fiscal_status.h"

namespace zdf {
namespace handle {

int ConfirmClosing(zdf_printer* printer, const char* what, long counterBefore, bool* stillOpen) {
  *stillOpen = false;
  StatusReading reading;
  int result = ReadFiscalStatus(printer, "\"0#s\" (fiscal status after the closing)", &reading);
  if (result != ZDF_OK) {
    // Appended, so the read's own error stays in front. *stillOpen is still false here, which
    // means not known to be open rather than closed.
    printer->message.Append("; the printer answered that it executed %s, but the fiscal status that would confirm it "
                            "could not be read",
                            what);
    return result;
  }
  const strict::FiscalStatus& status = reading.status;
  // Tested before the counter, so an open receipt is caught even when counterBefore is unknown.
  if (ReceiptOpen(status)) {
    *stillOpen = true;
    return Fail(printer, ZDF_E_NOT_TAKEN,
                "%s: the printer answered that it executed %s, but its fiscal status shows the receipt still open: "
                "the closing was not taken and nothing was printed",
                TargetName(printer), what);
  }
  // With 41 before, 42 confirms the closing, 41 means not taken, and 43 or 40 leaves it in doubt.
  // With kCounterUnknown the closed receipt alone is enough.
  if (counterBefore == kCounterUnknown || status.counter == counterBefore + 1) return ZDF_OK;
  if (status.counter == counterBefore) {
    return Fail(printer, ZDF_E_NOT_TAKEN,
                "%s: the printer answered that it executed %s, but its receipt counter is still %ld: the closing was "
                "not taken and nothing was printed",
                TargetName(printer), what, counterBefore);
  }
  return Fail(printer, ZDF_E_IN_DOUBT,
              "%s: the printer answered that it executed %s, but its receipt counter went from %ld to %ld, not by "
              "one: whether this receipt was printed is unknown",
              TargetName(printer), what, counterBefore, status.counter);
}

}  // namespace handle
}  // namespace zdf
