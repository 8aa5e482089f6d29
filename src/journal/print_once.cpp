// Printing a receipt at most once under the application's key.  The key is
// claimed (written "in progress") in one locked transaction before anything
// goes to the printer, and every command and verdict is committed as it
// happens, so that whatever stops the process leaves a record from which
// asking again never prints the receipt a second time.
#include "journal/journal_handle.h"
#include "zdf_receipt_json.hpp"

namespace zdf {
namespace journal {

namespace {

constexpr std::size_t kStatusBufferSize = 300;

bool MayPrintAgain(std::int64_t state) {
  return state == ZDF_JOURNAL_REFUSED || state == ZDF_JOURNAL_NOT_STARTED || state == ZDF_JOURNAL_NOT_PRINTED ||
         state == ZDF_JOURNAL_INTERRUPTED;
}

enum class Claim { kClaimed, kPrinted, kInDoubt, kConflict, kFailed };

// Takes the key for this process: a new row, or a row whose receipt the
// printer kept nothing of.  *attempt receives the attempt's number.
Claim ClaimKey(zdf_journal* journal, const std::string& key, const std::string& printer, const std::string& json,
               zdf_amount total, std::int64_t* attempt) {
  Database& db = journal->db;
  if (!db.Exec("BEGIN IMMEDIATE")) {
    FailDatabase(journal, "lock the journal");
    return Claim::kFailed;
  }
  Statement find(db.Handle(), "SELECT state, receipt, attempt FROM receipts WHERE key = ?");
  find.Bind(1, key);
  int rc = find.Step();
  std::int64_t now = NowMicroseconds();
  if (rc == SQLITE_ROW) {
    std::int64_t state = find.Int(0);
    Claim verdict = Claim::kClaimed;
    if (find.Text(1) != json) {
      Fail(journal, ZDF_E_KEY_CONFLICT, "key " + key + ": already used for a different receipt");
      verdict = Claim::kConflict;
    } else if (state == ZDF_JOURNAL_PRINTED) {
      verdict = Claim::kPrinted;
    } else if (!MayPrintAgain(state)) {
      Fail(journal, ZDF_E_IN_DOUBT,
           "key " + key + ": the receipt may have been printed; check the printer and resolve the key");
      verdict = Claim::kInDoubt;
    }
    if (verdict != Claim::kClaimed) {
      db.Exec("ROLLBACK");
      return verdict;
    }
    *attempt = find.Int(2) + 1;
    Statement retry(db.Handle(),
                    "UPDATE receipts SET state = 0, printer = ?, updated_us = ?, attempt = ?, printer_error = 0, "
                    "status_before = x'', status_looked = x'' WHERE key = ?");
    retry.Bind(1, printer).Bind(2, now).Bind(3, *attempt).Bind(4, key);
    rc = retry.Step();
  } else if (rc == SQLITE_DONE) {
    *attempt = 1;
    Statement insert(db.Handle(),
                     "INSERT INTO receipts(key, printer, state, created_us, updated_us, total, receipt, attempt) "
                     "VALUES (?, ?, 0, ?, ?, ?, ?, 1)");
    insert.Bind(1, key).Bind(2, printer).Bind(3, now).Bind(4, now).Bind(5, static_cast<std::int64_t>(total)).Bind(6, json);
    rc = insert.Step();
  }
  if (rc != SQLITE_DONE || !db.Exec("COMMIT")) {
    FailDatabase(journal, "record the receipt");
    db.Exec("ROLLBACK");
    return Claim::kFailed;
  }
  return Claim::kClaimed;
}

struct Recorder {
  zdf_journal* journal;
  std::string key;
  std::int64_t attempt;
  bool failed = false;
};

bool RecordStep(Recorder* r, zdf_step step, size_t item, int verdict, int result, int printerError) {
  Statement insert(r->journal->db.Handle(),
                   "INSERT INTO steps(key, attempt, time_us, step, item, verdict, result, printer_error) "
                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  insert.Bind(1, r->key)
      .Bind(2, r->attempt)
      .Bind(3, NowMicroseconds())
      .Bind(4, static_cast<std::int64_t>(step))
      .Bind(5, static_cast<std::int64_t>(item))
      .Bind(6, static_cast<std::int64_t>(verdict))
      .Bind(7, static_cast<std::int64_t>(result))
      .Bind(8, static_cast<std::int64_t>(printerError));
  return insert.Step() == SQLITE_DONE;
}

// A step that cannot be recorded is not sent: the receipt stops there.
int BeforeStep(void* context, zdf_step step, size_t item) {
  Recorder* r = static_cast<Recorder*>(context);
  if (!RecordStep(r, step, item, 0, ZDF_OK, 0)) {
    if (!r->failed) FailDatabase(r->journal, "record a command before sending it");
    r->failed = true;
    return 1;
  }
  return 0;
}

void AfterStep(void* context, zdf_step step, size_t item, int result, int printerError) {
  Recorder* r = static_cast<Recorder*>(context);
  // A verdict that cannot be recorded is caught by the next step's record,
  // which then fails too and stops the receipt.
  RecordStep(r, step, item, 1, result, printerError);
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
    case ZDF_RECEIPT_UNKNOWN:
      break;
  }
  return ZDF_JOURNAL_UNKNOWN;
}

void KeepStatusBefore(zdf_journal* journal, zdf_printer* printer, const std::string& key) {
  unsigned char status[kStatusBufferSize];
  std::size_t length = 0;
  // Evidence only: a status that cannot be read leaves it empty, and the
  // receipt itself then meets the same link.
  if (zdf_fiscal_status_raw(printer, status, sizeof status, &length) != ZDF_OK) return;
  Statement keep(journal->db.Handle(), "UPDATE receipts SET status_before = ? WHERE key = ?");
  keep.BindBlob(1, status, length).Bind(2, key);
  keep.Step();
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

  std::int64_t attempt = 0;
  switch (ClaimKey(journal, key, zdf_printer_name(printer), zdf::receipt_json::EncodeText(*receipt),
                   receipt->closing.total, &attempt)) {
    case Claim::kClaimed:
      break;
    case Claim::kPrinted:
      outcome->outcome = ZDF_RECEIPT_PRINTED;
      if (already != nullptr) *already = 1;
      return Succeed(journal);
    case Claim::kInDoubt:
      outcome->outcome = ZDF_RECEIPT_UNKNOWN;
      return ZDF_E_IN_DOUBT;
    case Claim::kConflict:
      return ZDF_E_KEY_CONFLICT;
    case Claim::kFailed:
      return ZDF_E_JOURNAL;
  }
  KeepStatusBefore(journal, printer, key);

  Recorder recorder{journal, key, attempt};
  zdf_receipt_observer observer{&recorder, BeforeStep, AfterStep};
  int printed = zdf_print_receipt_observed(printer, receipt, &observer, outcome);

  Statement settle(journal->db.Handle(),
                   "UPDATE receipts SET state = ?, printer_error = ?, updated_us = ? WHERE key = ?");
  settle.Bind(1, static_cast<std::int64_t>(StateOf(outcome->outcome)))
      .Bind(2, static_cast<std::int64_t>(outcome->printer_error))
      .Bind(3, NowMicroseconds())
      .Bind(4, std::string(key));
  // A final state that cannot be written leaves the key in progress: in
  // doubt, never printed again by itself.
  bool settled = settle.Step() == SQLITE_DONE;
  if (recorder.failed) return ZDF_E_JOURNAL;
  if (printed != ZDF_OK) return Fail(journal, printed, zdf_error_message(printer));
  if (!settled) return FailDatabase(journal, "record that the receipt was printed");
  return Succeed(journal);
}
