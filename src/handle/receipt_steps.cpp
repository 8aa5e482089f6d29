// A receipt step by step: header, item lines, cancel, the closings, the
// extended end and the card slips, each the legacy command with its
// arguments checked and converted; with verdicts on, a closing is confirmed
// by the fiscal status.
#include <cstdio>

#include "handle/arguments.h"
#include "handle/closing_confirmation.h"
#include "handle/fiscal_status.h"
#include "handle/gross.h"
#include "handle/receipt_arguments.h"

using namespace zdf::handle;

namespace {

// A closing with verdicts on is done only once the fiscal status confirms it.
int AfterClosing(zdf_printer* printer, int legacyResult, const char* what) {
  // The command has already been sent when this runs, because the caller's Send call is evaluated
  // as the argument legacyResult.
  const int result = AfterCommand(printer, legacyResult, what);
  // With verdicts off the result of the command is final and no fiscal status is asked for.
  if (result != ZDF_OK || !printer->verdicts) return result;
  bool stillOpen = false;
  // The counter to compare with was stored by zdf_receipt_begin, so a closing relies on the
  // receipt having been begun on the same handle. Whether the receipt is still open is dropped
  // here; the caller sees just the result code.
  return ConfirmClosing(printer, what, printer->counterBeforeReceipt, &stillOpen);
}

}  // namespace

extern "C" {

// Works without a printer handle, so its errors go to the thread's message, which
// zdf_error_message returns for a null handle. The output pointer is tested first, before the
// quantity is parsed. For example, "1.5" parses to 1500 thousandths, and with a price of 200 the
// gross is 300.
int zdf_item_gross(const char* quantity, zdf_amount price, zdf_amount* gross) {
  long long thousandths = 0;
  if (gross == nullptr) {
    ThreadMessage().Set("gross: NULL");
    return ZDF_E_ARGUMENT;
  }
  if (!ParseQuantity(quantity, &thousandths)) {
    ThreadMessage().Set("quantity: \"%s\" is no quantity above 0 (digits, at most three decimals)",
                        Quoted(quantity).c_str());
    return ZDF_E_ARGUMENT;
  }
  if (!GrossOf(thousandths, price, gross)) {
    ThreadMessage().Set("quantity x price: %s x %lld does not fit 64 bits", quantity, static_cast<long long>(price));
    return ZDF_E_ARGUMENT;
  }
  return ZDF_OK;
}

int zdf_receipt_begin(zdf_printer* printer, unsigned item_count, const char* const* lines, size_t line_count) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  HeaderArguments a;
  // The empty prefix leaves the argument names in messages bare, where the check of a whole
  // receipt puts "receipt.header_" before them.
  if (!PrepareHeader(item_count, lines, line_count, "", printer->codepage, &a, &printer->message)) {
    return ZDF_E_ARGUMENT;
  }
  // The counter has to be read before the header goes out, as the state from before this receipt
  // is what ConfirmClosing compares with. Arguments that fail leave the stored counter as it was.
  printer->counterBeforeReceipt = StandingCounter(printer);
  return AfterCommand(printer, SendHeader(printer->core, a), "\"$h\" (receipt header)");
}

int zdf_receipt_item(zdf_printer* printer, unsigned line, const zdf_item* item) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  ItemArguments a;
  // kNotIndexed marks a lone item, which has no place in an array to show in messages.
  if (!PrepareItem(line, item, ItemName{"item", kNotIndexed}, printer->codepage, &a, &printer->message)) {
    return ZDF_E_ARGUMENT;
  }
  // A ten-digit line number makes 27 characters, so the text fits with its terminating zero.
  char what[40];
  std::snprintf(what, sizeof what, "\"$l\" (item line %u)", line);
  return AfterCommand(printer, SendItem(printer->core, a), what);
}

int zdf_receipt_cancel(zdf_printer* printer) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, printer->core.TrsExitCancel(), "\"0$e\" (receipt cancel)");
}

// Goes through AfterClosing rather than AfterCommand, so with verdicts on, a command that
// succeeded can still come back as a failure from the confirmation.
int zdf_receipt_close(zdf_printer* printer, const zdf_closing* closing) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  ClosingArguments a;
  if (!PrepareClosing(closing, "closing", printer->codepage, &a, &printer->message)) return ZDF_E_ARGUMENT;
  return AfterClosing(printer, SendClosing(printer->core, a), "\"$e\" (receipt closing)");
}

// Ends a transaction as zdf_receipt_close does, and so needs the same confirmation against the
// stored counter.
int zdf_receipt_end_extended(zdf_printer* printer, const zdf_extended_end* end) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  ExtendedEndArguments a;
  if (!PrepareExtendedEnd(end, printer->codepage, &a, &printer->message)) return ZDF_E_ARGUMENT;
  return AfterClosing(printer, SendExtendedEnd(printer->core, a), "\"$x\" (extended transaction end)");
}

// The prepared arguments decide which of the two card commands is named in messages. A card slip
// ends with its verdict and has no confirmation by the fiscal status.
int zdf_card(zdf_printer* printer, const zdf_card_slip* slip) {
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  CardArguments a;
  if (!PrepareCard(slip, "slip", printer->codepage, &a, &printer->message)) return ZDF_E_ARGUMENT;
  return AfterCommand(printer, SendCard(printer->core, a), a.stored ? "\"#h\" (card slip)" : "\"#g\" (card slip)");
}

}  // extern "C"
