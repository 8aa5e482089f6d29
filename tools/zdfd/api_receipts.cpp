// Receipts: printed at most once under the client's Idempotency-Key through
// the journal, answered from the journal afterwards for as long as it keeps
// them.
#include "api.h"
#include "body_fields.h"
#include "errors.h"
#include "journal_reader.h"
#include "service_limits.h"
#include "receipt_request.h"
#include "receipt_answer.h"
#include "service.h"
#include "zdf_receipt_json.hpp"

namespace zdfd {

// Keys go into the path of the receipt's Location, so they keep to the
// characters a path carries as they are.
bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == '~' || c == ':';
    if (!ok) return false;
  }
  return true;
}

Reply BadKey(const std::string& key) {
  return Immediate(ServiceError(400, "bad-key",
                                key.empty() ? "the header Idempotency-Key is required: it is what makes a retry safe"
                                            : "the Idempotency-Key must be 1 to " + std::to_string(kMaxKeyLength) +
                                                  " of A-Z a-z 0-9 - _ . ~ :"));
}

namespace {

// The results the journal gives on its own, whose message is the journal's
// and which say nothing about the link.
bool IsJournalResult(int rc) {
  return rc == ZDF_E_IN_DOUBT || rc == ZDF_E_KEY_CONFLICT || rc == ZDF_E_JOURNAL || rc == ZDF_E_UNRECORDED;
}

// The outcome of zdf_print_receipt_once as the API answers it.
Answer Outcome(int result, const zdf_receipt_result& r, int already, const std::string& message,
               const std::string& key) {
  nlohmann::json body = {{"key", key}};
  if (result == ZDF_OK) {
    body["state"] = "printed";
    body["already"] = already != 0;
    return {200, body};
  }
  if (result == ZDF_E_IN_DOUBT || result == ZDF_E_KEY_CONFLICT || result == ZDF_E_JOURNAL ||
      result == ZDF_E_ARGUMENT) {
    Answer answer = LibraryError(result, message, 0);
    answer.body["key"] = key;
    if (result == ZDF_E_IN_DOUBT) answer.body["state"] = "in-doubt";
    return answer;
  }
  Answer answer = LibraryError(result, message, r.printer_error);
  answer.body["key"] = key;
  answer.body["step"] = zdf::receipt_json::StepName(r.step);
  if (r.step == ZDF_STEP_ITEM) answer.body["item"] = r.item;
  if (result == ZDF_E_UNRECORDED) {
    // Whatever happened on the paper, the journal could not keep it: the key
    // is in doubt, as a retry will be told.
    answer.body["state"] = "in-doubt";
    answer.body["outcome"] = r.outcome == ZDF_RECEIPT_PRINTED ? "printed" : "not-printed";
    return answer;
  }
  switch (r.outcome) {
    case ZDF_RECEIPT_PRINTED:
      // Only the card slip after it failed: the receipt itself is on paper.
      answer.status = 200;
      answer.body["state"] = "printed";
      answer.body["already"] = false;
      answer.body["card_failed"] = true;
      break;
    case ZDF_RECEIPT_REFUSED:
      answer.status = 422;
      answer.body["state"] = "refused";
      break;
    case ZDF_RECEIPT_NOT_STARTED:
      answer.status = 503;
      answer.body["state"] = "not-started";
      break;
    case ZDF_RECEIPT_UNKNOWN:
      answer.status = 409;
      answer.body["state"] = "in-doubt";
      answer.body["error"] = "in-doubt";
      break;
    case ZDF_RECEIPT_INTERRUPTED:
      answer.status = 503;
      answer.body["state"] = "interrupted";
      break;
    case ZDF_RECEIPT_NOT_TAKEN:
      // The printer said it closed the receipt, its counter says it did not:
      // nothing is on the paper, and the key may print again.
      answer.status = 503;
      answer.body["state"] = "not-taken";
      break;
  }
  return answer;
}

}  // namespace

Answer PrintReceiptOnce(PrinterAccess& access, const PrintableReceipt& receipt, const std::string& key,
                        const std::string& journalKey) {
  Answer failure;
  zdf_journal* journal = access.Journal(&failure);
  if (journal == nullptr) return failure;
  zdf_printer* printer = access.Handle(&failure);
  if (printer == nullptr) {
    failure.body["key"] = key;
    failure.body["state"] = "not-started";
    return failure;
  }
  zdf_receipt_result result{};
  int already = 0;
  int rc = zdf_print_receipt_once(printer, journal, journalKey.c_str(), receipt.get(), &result, &already);
  bool journalsOwn = IsJournalResult(rc);
  std::string message = journalsOwn ? zdf_journal_message(journal) : zdf_error_message(printer);
  access.Report(journalsOwn ? ZDF_OK : rc, message);
  return Outcome(rc, result, already, message, key);
}

Reply PostReceipt(Service& service, const Request& request, PrinterWorker& worker) {
  Reply reply;
  reply.key = request.idempotencyKey;
  if (!ValidKey(request.idempotencyKey)) return BadKey(request.idempotencyKey);
  if (!WaitOf(request, &reply.waitMs, &reply)) return reply;
  Answer error;
  std::shared_ptr<const PrintableReceipt> receipt = ReadReceiptRequest(request.body, &error);
  if (!receipt) return Immediate(error);
  std::string key = request.idempotencyKey;
  std::string journalKey = JournalKey(worker.Id(), key);
  reply.location = "/v1/printers/" + worker.Id() + "/receipts/" + key;
  reply.job = std::make_shared<Job>("receipt", key, [receipt, key, journalKey](PrinterAccess& access) {
    return PrintReceiptOnce(access, *receipt, key, journalKey);
  });
  service.Queue(worker, reply.job, &reply);
  return reply;
}

Reply ShowReceipt(Service& service, PrinterWorker& worker, const std::string& key) {
  if (!ValidKey(key)) return BadKey(key);
  Reply reply = Immediate(service.Journal().Show(worker.Id(), key));
  reply.key = key;
  return reply;
}

Reply ListReceipts(Service& service, const Request& request, PrinterWorker& worker) {
  static const char* const kStates[] = {"printed", "refused", "not-started", "not-printed", "interrupted", "in-doubt"};
  std::string state, day;
  for (const auto& [name, value] : request.query) {
    if (name == "state") {
      state = value;
    } else if (name == "day") {
      day = value;
    } else {
      return Immediate(ServiceError(400, "bad-request", "unknown query parameter " + name + " (state, day)"));
    }
  }
  bool known = state.empty();
  for (const char* s : kStates) known = known || state == s;
  if (!known)
    return Immediate(ServiceError(400, "bad-request",
                                  "state must be printed, refused, not-started, not-printed, interrupted or in-doubt"));
  bool dayOk = day.empty() || (day.size() == 10 && day[4] == '-' && day[7] == '-' &&
                               day.find_first_not_of("0123456789-") == std::string::npos);
  if (!dayOk) return Immediate(ServiceError(400, "bad-request", "day must be a date such as 2026-12-25"));
  return Immediate(service.Journal().List(worker.Id(), state, day));
}

Reply ResolveReceipt(Service& service, const Request& request, PrinterWorker& worker, const std::string& key) {
  Reply reply;
  reply.key = key;
  if (!ValidKey(key)) return BadKey(key);
  BodyFields fields(request.body);
  bool printed = false;
  if (!fields.Bool("printed", true, &printed) || !fields.NoOthers()) return Immediate(fields.Error());
  if (!WaitOf(request, &reply.waitMs, &reply)) return reply;
  std::string journalKey = JournalKey(worker.Id(), key);
  std::string printerId = worker.Id();
  // On the printer's worker, so that a key is never settled while its own
  // receipt is still going out.
  reply.job = std::make_shared<Job>("resolve", key, [journalKey, printed, key, printerId](PrinterAccess& access) {
    Answer failure;
    zdf_journal* journal = access.Journal(&failure);
    if (journal == nullptr) return failure;
    // The printer's status goes into the journal as the evidence beside the
    // decision, when the printer answers.
    if (zdf_printer* printer = access.Handle(&failure)) zdf_journal_look(journal, printer, journalKey.c_str());
    int result = zdf_journal_resolve(journal, journalKey.c_str(), printed ? 1 : 0);
    if (result == ZDF_E_ARGUMENT)
      return ServiceError(409, "not-in-doubt", "the receipt under " + key + " is not in doubt; it stays as it is");
    if (result == ZDF_E_NO_SUCH_KEY)
      return ServiceError(404, "no-such-key", "the journal holds no receipt under the key " + key + " on " + printerId);
    if (result != ZDF_OK) return LibraryError(result, zdf_journal_message(journal), 0);
    return Answer{200, {{"key", key}, {"state", printed ? "printed" : "not-printed"}}};
  });
  service.Queue(worker, reply.job, &reply);
  return reply;
}

}  // namespace zdfd
