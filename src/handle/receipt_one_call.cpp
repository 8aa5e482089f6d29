// A receipt in one call: checked whole before anything is sent, then header,
// items, closing and card slip, each followed by the printer's verdict, the
// closing's confirmed by the fiscal status.  The outcome says whether a
// receipt was printed; a closing is never sent twice.
#include <cstdio>
#include <cstring>

#include "handle/closing_confirmation.h"
#include "handle/exchange.h"
#include "handle/fiscal_status.h"
#include "handle/receipt_arguments.h"
#include "handle/receipt_check.h"

namespace zdf {
namespace handle {
namespace {

class ReceiptRun {
 public:
  ReceiptRun(zdf_printer* printer, const zdf_receipt_observer* observer, zdf_receipt_result* result)
      : printer_(printer), observer_(observer), result_(result) {}

  int Print(const zdf_receipt& receipt);

 private:
  // The observer's leave to send the step; false when it stopped the receipt.
  bool Allowed(zdf_step step, std::size_t item) {
    return observer_ == nullptr || observer_->before_step == nullptr ||
           observer_->before_step(observer_->context, step, item) == 0;
  }
  void Observed(zdf_step step, std::size_t item, int code) {
    if (observer_ != nullptr && observer_->after_step != nullptr) {
      observer_->after_step(observer_->context, step, item, code, code == ZDF_E_REFUSED ? printer_->printerError : 0);
    }
  }

  // Sends one step's frame (send returns the legacy result) and reads the
  // verdict; *written tells whether the frame went out.
  template <typename Send>
  int Step(zdf_step step, std::size_t item, const char* what, Send send, bool* written) {
    *written = send() != 0;
    int code = *written ? Verdict(printer_, what) : LinkFailure(printer_, what);
    Observed(step, item, code);
    return code;
  }

  int End(zdf_outcome outcome, zdf_step step, std::size_t item, int code) {
    result_->outcome = outcome;
    result_->step = step;
    result_->item = item;
    // A refused receipt keeps the refusal's number when the cancel after it
    // was stopped.
    const bool refused = code == ZDF_E_REFUSED || outcome == ZDF_RECEIPT_REFUSED;
    result_->printer_error = refused ? printer_->printerError : 0;
    return code;
  }

  int Stopped(zdf_outcome outcome, zdf_step step, std::size_t item, const char* where) {
    Fail(printer_, ZDF_E_STOPPED, "the receipt observer stopped the receipt before %s", where);
    return End(outcome, step, item, ZDF_E_STOPPED);
  }

  // After the header reached the printer and before a closing went out: the
  // open receipt is cancelled, and the message of what ended it is kept.
  int CancelAfter(zdf_outcome outcome, zdf_step step, std::size_t item, int code);

  zdf_printer* printer_;
  const zdf_receipt_observer* observer_;
  zdf_receipt_result* result_;
};

int ReceiptRun::CancelAfter(zdf_outcome outcome, zdf_step step, std::size_t item, int code) {
  Message reason = printer_->message;
  const int printerError = printer_->printerError;
  if (!Allowed(ZDF_STEP_CANCEL, 0)) {
    printer_->message.Append("; the receipt observer stopped the cancel: the receipt is left open on the printer");
    return End(outcome, ZDF_STEP_CANCEL, item, ZDF_E_STOPPED);
  }
  bool written = false;
  const int cancelled = Step(
      ZDF_STEP_CANCEL, 0, "\"0$e\" (receipt cancel)", [this] { return printer_->core.TrsExitCancel(); }, &written);
  Message cancel = printer_->message;
  printer_->message = reason;
  printer_->printerError = printerError;
  if (cancelled == ZDF_OK) {
    printer_->message.Append("; the receipt was cancelled");
    return End(outcome, step, item, code);
  }
  printer_->message.Append("; the receipt was not cancelled, it is left open on the printer: %s", cancel.text);
  return End(outcome, ZDF_STEP_CANCEL, item, code);
}

// What a failed write of the closing means: a link that could not even be
// reached sent none of it; any other failure may have sent part of it.
bool NothingWritten(const LinkFault& fault) {
  switch (fault.kind) {
    case LinkFaultKind::kNotOpen:
    case LinkFaultKind::kOpen:
    case LinkFaultKind::kUnknownHost:
    case LinkFaultKind::kConnectRefused:
    case LinkFaultKind::kConnect:
    case LinkFaultKind::kConnectTimeout:
    case LinkFaultKind::kBadSettings:
      return true;
    default:
      return false;
  }
}

int ReceiptRun::Print(const zdf_receipt& receipt) {
  const CodePage page = printer_->codepage;
  Message& why = printer_->message;
  bool written = false;

  HeaderArguments header;
  PrepareHeader(static_cast<unsigned>(receipt.item_count), receipt.header_lines, receipt.header_line_count, "", page,
                &header, &why);
  if (!Allowed(ZDF_STEP_HEADER, 0)) return Stopped(ZDF_RECEIPT_NOT_STARTED, ZDF_STEP_HEADER, 0, "the header");
  const long counterBefore = StandingCounter(printer_);
  printer_->counterBeforeReceipt = counterBefore;
  int code = Step(
      ZDF_STEP_HEADER, 0, "\"$h\" (receipt header)", [&] { return SendHeader(printer_->core, header); }, &written);
  if (!written) return End(ZDF_RECEIPT_NOT_STARTED, ZDF_STEP_HEADER, 0, code);
  if (code == ZDF_E_REFUSED) return CancelAfter(ZDF_RECEIPT_REFUSED, ZDF_STEP_HEADER, 0, code);
  if (code != ZDF_OK) return CancelAfter(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_HEADER, 0, code);

  for (std::size_t i = 0; i < receipt.item_count; ++i) {
    ItemArguments item;
    const ItemName name{"receipt.items", i};
    PrepareItem(static_cast<unsigned>(i + 1), &receipt.items[i], name, page, &item, &why);
    if (!Allowed(ZDF_STEP_ITEM, i)) {
      Stopped(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_ITEM, i, name.With("").c_str());
      return CancelAfter(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_ITEM, i, ZDF_E_STOPPED);
    }
    char what[40];
    std::snprintf(what, sizeof what, "\"$l\" (item line %zu)", i + 1);
    code = Step(
        ZDF_STEP_ITEM, i, what, [&] { return SendItem(printer_->core, item); }, &written);
    if (code == ZDF_E_REFUSED) return CancelAfter(ZDF_RECEIPT_REFUSED, ZDF_STEP_ITEM, i, code);
    if (code != ZDF_OK) return CancelAfter(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_ITEM, i, code);
  }

  ClosingArguments closing;
  PrepareClosing(&receipt.closing, "receipt.closing", page, &closing, &why);
  if (!Allowed(ZDF_STEP_CLOSING, 0)) {
    Stopped(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_CLOSING, 0, "the closing");
    return CancelAfter(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_CLOSING, 0, ZDF_E_STOPPED);
  }
  static const char kClosing[] = "\"$e\" (receipt closing)";
  written = SendClosing(printer_->core, closing) != 0;
  code = written ? Verdict(printer_, kClosing) : LinkFailure(printer_, kClosing);
  bool stillOpen = false;
  if (code == ZDF_OK) code = ConfirmClosing(printer_, kClosing, counterBefore, &stillOpen);
  Observed(ZDF_STEP_CLOSING, 0, code);
  if (!written && NothingWritten(printer_->core.GetLink().Fault())) {
    return CancelAfter(ZDF_RECEIPT_INTERRUPTED, ZDF_STEP_CLOSING, 0, code);
  }
  if (code == ZDF_E_REFUSED) return CancelAfter(ZDF_RECEIPT_REFUSED, ZDF_STEP_CLOSING, 0, code);
  if (code == ZDF_E_NOT_TAKEN) {
    if (stillOpen) return CancelAfter(ZDF_RECEIPT_NOT_TAKEN, ZDF_STEP_CLOSING, 0, code);
    why.Append("; no receipt is open");
    return End(ZDF_RECEIPT_NOT_TAKEN, ZDF_STEP_CLOSING, 0, code);
  }
  if (code != ZDF_OK) {
    // The closing went out, or part of it: whether the printer took it cannot
    // be told, and nothing more is sent that could change that.
    why.Append("; the closing was written, its outcome is unknown: check the printer before printing again");
    return End(ZDF_RECEIPT_UNKNOWN, ZDF_STEP_CLOSING, 0, code);
  }

  if (receipt.card != nullptr) {
    CardArguments card;
    PrepareCard(receipt.card, "receipt.card", page, &card, &why);
    if (!Allowed(ZDF_STEP_CARD, 0)) return Stopped(ZDF_RECEIPT_PRINTED, ZDF_STEP_CARD, 0, "the card slip");
    code = Step(
        ZDF_STEP_CARD, 0, card.stored ? "\"#h\" (card slip)" : "\"#g\" (card slip)",
        [&] { return SendCard(printer_->core, card); }, &written);
    if (code != ZDF_OK) {
      why.Append("; the receipt itself was printed");
      return End(ZDF_RECEIPT_PRINTED, ZDF_STEP_CARD, 0, code);
    }
  }
  why.Clear();
  return End(ZDF_RECEIPT_PRINTED, ZDF_STEP_CHECK, 0, ZDF_OK);
}

int PrintReceipt(zdf_printer* printer, const zdf_receipt* receipt, const zdf_receipt_observer* observer,
                 zdf_receipt_result* result) {
  zdf_receipt_result ignored;
  if (result == nullptr) result = &ignored;
  *result = zdf_receipt_result{ZDF_RECEIPT_NOT_STARTED, ZDF_STEP_CHECK, 0, 0};
  if (!StartCall(printer)) return ZDF_E_ARGUMENT;
  std::size_t item = 0;
  if (!CheckReceipt(receipt, printer->codepage, &item, &printer->message)) {
    result->item = item;
    return ZDF_E_ARGUMENT;
  }
  ReceiptRun run(printer, observer, result);
  return run.Print(*receipt);
}

}  // namespace
}  // namespace handle
}  // namespace zdf

extern "C" {

int zdf_print_receipt(zdf_printer* printer, const zdf_receipt* receipt, zdf_receipt_result* result) {
  return zdf::handle::PrintReceipt(printer, receipt, nullptr, result);
}

int zdf_print_receipt_observed(zdf_printer* printer, const zdf_receipt* receipt, const zdf_receipt_observer* observer,
                               zdf_receipt_result* result) {
  return zdf::handle::PrintReceipt(printer, receipt, observer, result);
}

int zdf_receipt_check(zdf_printer* printer, const zdf_receipt* receipt) {
  std::size_t item = 0;
  // Without a handle the receipt is checked for Windows-1250, before any
  // printer is opened (opening already sends the connection sequence).
  if (printer == nullptr) {
    zdf::handle::Message& message = zdf::handle::ThreadMessage();
    message.Clear();
    return zdf::handle::CheckReceipt(receipt, zdf::CodePage::kWindows1250, &item, &message) ? ZDF_OK : ZDF_E_ARGUMENT;
  }
  if (!zdf::handle::StartCall(printer)) return ZDF_E_ARGUMENT;
  return zdf::handle::CheckReceipt(receipt, printer->codepage, &item, &printer->message) ? ZDF_OK : ZDF_E_ARGUMENT;
}

}  // extern "C"
