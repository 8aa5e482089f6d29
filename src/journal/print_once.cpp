// Printing a receipt at most once under the application's key.  The key is
// claimed with the whole receipt before anything goes to the printer, the
// closing's record is durable before the closing is written, and the outcome
// after its verdict, so that whatever stops the process leaves a record from
// which asking again never prints the receipt a second time.
#include "journal/journal_handle.h"
#include "journal/limits.h"
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace journal {

namespace {

struct Recorder {
  Store* store = nullptr;
  Attempt attempt;
  std::string statusBefore;
  bool stopped = false;
  Outcome why;  // of the stop
};

// A command that cannot be recorded is not sent: the receipt stops there.
// The cancel and the card slip go out without a record first: neither can
// print the receipt a second time, and the cancel ends the receipt that a
// stop leaves open.
int BeforeStep(void* context, zdf_step step, size_t item) {
  Recorder* r = static_cast<Recorder*>(context);
  StepRecord record;
  record.timeUs = NowMicroseconds();
  record.step = step;
  record.item = item;
  r->attempt.pending.push_back(record);
  if (step == ZDF_STEP_CANCEL || step == ZDF_STEP_CARD) return 0;
  bool recorded = step == ZDF_STEP_CLOSING ? r->store->BeforeClosing(&r->attempt, r->statusBefore, &r->why)
                                           : r->store->BeforeCommand(&r->attempt, &r->why);
  if (recorded) return 0;
  // Not sent: it leaves no record of being written.
  if (!r->attempt.pending.empty()) r->attempt.pending.pop_back();
  r->stopped = true;
  return 1;
}

void AfterStep(void* context, zdf_step step, size_t item, int result, int printerError) {
  Recorder* r = static_cast<Recorder*>(context);
  StepRecord record;
  record.timeUs = NowMicroseconds();
  record.step = step;
  record.item = item;
  record.verdict = 1;
  record.result = result;
  record.printerError = printerError;
  r->attempt.pending.push_back(record);
}

zdf_journal_state StateOf(zdf_outcome outcome) {
  switch (outcome) {
    case ZDF_RECEIPT_PRINTED:
      return ZDF_JOURNAL_PRINTED;
    case ZDF_RECEIPT_REFUSED:
      return ZDF_JOURNAL_REFUSED;
    case ZDF_RECEIPT_NOT_STARTED:
      return ZDF_JOURNAL_NOT_STARTED;
    case ZDF_RECEIPT_INTERRUPTED:
      return ZDF_JOURNAL_INTERRUPTED;
    case ZDF_RECEIPT_NOT_TAKEN:
      return ZDF_JOURNAL_NOT_TAKEN;
    case ZDF_RECEIPT_UNKNOWN:
      break;
  }
  // An outcome this journal does not know may have printed.
  return ZDF_JOURNAL_UNKNOWN;
}

std::string StatusBefore(zdf_printer* printer) {
  unsigned char status[kStatusBufferSize];
  std::size_t length = 0;
  // Evidence only: a status that cannot be read leaves it empty, and the
  // receipt itself then meets the same link.
  if (zdf_fiscal_status_raw(printer, status, sizeof status, &length) != ZDF_OK) return std::string();
  return std::string(reinterpret_cast<const char*>(status), length);
}

}  // namespace

}  // namespace journal
}  // namespace zdf

using namespace zdf::journal;

extern "C" int zdf_print_receipt_once(zdf_printer* printer, zdf_journal* journal, const char* key,
                                      const zdf_receipt* receipt, zdf_receipt_result* result, int* already) {
  zdf_receipt_result local{};
  zdf_receipt_result* outcome = result != nullptr ? result : &local;
  *outcome = zdf_receipt_result{};
  outcome->outcome = ZDF_RECEIPT_NOT_STARTED;
  outcome->step = ZDF_STEP_CHECK;
  if (already != nullptr) *already = 0;
  if (journal == nullptr) return ZDF_E_ARGUMENT;
  if (printer == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "printer: NULL");
  if (receipt == nullptr) return Fail(journal, ZDF_E_ARGUMENT, "receipt: NULL");
  if (!ValidKey(journal, key)) return ZDF_E_ARGUMENT;
  int checked = zdf_receipt_check(printer, receipt);
  if (checked != ZDF_OK) return Fail(journal, checked, zdf_error_message(printer));

  ClaimRequest request;
  request.key = key;
  request.printer = zdf_printer_name(printer);
  request.receipt = zdf::receipt_json::EncodeText(*receipt);
  request.total = receipt->closing.total;
  Recorder recorder;
  recorder.store = journal->store.get();
  Outcome claimed;
  switch (journal->store->ClaimKey(request, &recorder.attempt, &claimed)) {
    case Claim::kClaimed:
      break;
    case Claim::kPrinted:
      outcome->outcome = ZDF_RECEIPT_PRINTED;
      if (already != nullptr) *already = 1;
      return Succeed(journal);
    case Claim::kInDoubt:
      outcome->outcome = ZDF_RECEIPT_UNKNOWN;
      return Fail(journal, ZDF_E_IN_DOUBT,
                  "key " + request.key + ": the receipt may have been printed; check the printer and resolve the key");
    case Claim::kConflict:
      return Fail(journal, ZDF_E_KEY_CONFLICT, "key " + request.key + ": already used for a different receipt");
    case Claim::kFailed:
      return Report(journal, claimed);
  }
  recorder.statusBefore = StatusBefore(printer);

  zdf_receipt_observer observer{&recorder, BeforeStep, AfterStep};
  int printed = zdf_print_receipt_observed(printer, receipt, &observer, outcome);

  Outcome settled;
  bool recorded =
      journal->store->Settle(&recorder.attempt, StateOf(outcome->outcome), outcome->printer_error, &settled);
  if (recorder.stopped) {
    // Nothing was printed: the receipt stopped before its closing, and what
    // the printer was told of it says whether the cancel went through.
    std::string message = recorder.why.message + " (" + zdf_error_message(printer) + ")";
    if (!recorded) message += "; the key stays in progress: " + settled.message;
    return Fail(journal, ZDF_E_JOURNAL, message);
  }
  if (!recorded) {
    // What was sent happened; only its record is missing, so the key stays
    // in progress: in doubt, never printed again by itself.
    std::string message = settled.message + "; the key stays in doubt";
    if (printed != ZDF_OK) message += " (" + std::string(zdf_error_message(printer)) + ")";
    return Fail(journal, ZDF_E_UNRECORDED, message);
  }
  if (printed != ZDF_OK) return Fail(journal, printed, zdf_error_message(printer));
  return Succeed(journal);
}
