// receipt FILE|- ... (at most once under a key with --journal) and cancel.
#include <cstdio>
#include <memory>

#include "amount.h"
#include "command_table.h"
#include "input_error.h"
#include "input_file.h"
#include "journal_report.h"
#include "journal_store.h"
#include "progress.h"
#include "receipt_words.h"
#include "zdf.hpp"
#include "zdf_receipt_json.hpp"

namespace dfcli {
namespace {

// As zdf_journal.h allows.
constexpr std::size_t kMaxKeyBytes = 128;

// A receipt of the command line, and where it came from for messages:
// "receipt.json", or "batch.json[2]" inside a batch.
struct SourcedReceipt {
  std::string source;
  zdf::Receipt receipt;
};

std::vector<SourcedReceipt> ReadReceipts(const std::string& source) {
  std::string text = ReadInput(source);
  std::vector<zdf::Receipt> receipts;
  try {
    receipts = zdf::receipt_json::DecodeBatchText(text);
  } catch (const zdf::receipt_json::DecodeError& e) {
    throw InputError(source + ": " + e.what());
  }
  std::vector<SourcedReceipt> out;
  // A file of several receipts names each by its place in the array.
  bool batch = receipts.size() > 1;
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    out.push_back({batch ? source + "[" + std::to_string(i) + "]" : source, std::move(receipts[i])});
  }
  return out;
}

std::size_t StepsOf(const zdf::Receipt& r) { return 2 + r.items.size() + (r.card ? 1 : 0); }

// The batch's progress across receipts: a step is done when its verdict is in.
struct BatchProgress {
  Progress* bar;
  std::size_t done = 0;
  std::string receipt;  // "receipt 1/3"
};

void AfterStep(void* context, zdf_step step, size_t item, int, int) {
  auto* p = static_cast<BatchProgress*>(context);
  if (step == ZDF_STEP_CANCEL) return;
  ++p->done;
  p->bar->Step(p->done, p->receipt + " " + StepWhere(step, item));
}

// The step where the receipt ended, in words.
std::string Where(const zdf_receipt_result& r) { return StepWhere(r.step, r.item); }

// The journal a receipt is printed with, and the key the command line gave.
struct Journaling {
  Journal* journal = nullptr;  // NULL: printed without a journal
  std::string key;
};

// The key of receipt index of count: the key itself for one receipt, KEY/1,
// KEY/2, ... for the receipts of a batch, so that a batch asked again prints
// only what it has not printed yet.
std::string KeyOf(const std::string& key, std::size_t index, std::size_t count) {
  return count == 1 ? key : key + "/" + std::to_string(index + 1);
}

// The journal's own refusals: nothing was sent, or the receipt stands while
// its record does not.
[[noreturn]] void FailJournaled(Session& s, Journal& journal, const std::string& source, const std::string& key,
                                int rc, const zdf_receipt_result& result) {
  nlohmann::json error = {{"kind", KindFor(rc)}, {"code", rc}, {"source", source}, {"key", key}};
  if (rc == ZDF_E_KEY_CONFLICT) s.Fail(kExitBadInput, source + ": " + journal.Message() + "; nothing was sent", error);
  if (rc == ZDF_E_IN_DOUBT) {
    std::string message =
        source + ": key " + key + " is in doubt: its receipt may have been printed, so nothing was sent; ";
    // Its evidence is on the printer it was sent to, which may be another.
    JournalEntry entry;
    std::vector<zdf_journal_step> steps;
    std::string sentTo = journal.Show(key, &entry, &steps) == ZDF_OK ? entry.printer : zdf_printer_name(s.Printer());
    s.Fail(kExitUnknownOutcome, message + SettleAdvice(journal.Path(), key, sentTo), error);
  }
  if (result.outcome == ZDF_RECEIPT_PRINTED) {
    std::string message = source + ": printed, but " + journal.Message();
    JournalEntry entry;
    std::vector<zdf_journal_step> steps;
    // The journal that could not record a step may or may not have kept the
    // outcome; a key it left in doubt is settled by what is known here.
    if (journal.Show(key, &entry, &steps) != ZDF_OK || InDoubt(entry.state)) {
      message += "; key " + key + " may stay in doubt: settle it with " + ResolveCommand(journal.Path(), key, "printed");
    }
    s.Fail(kExitLink, message, error);
  }
  s.Fail(kExitLink, source + ": " + journal.Message() + "; the receipt was not printed", error);
}

void PrintReceipts(Session& s, const std::vector<SourcedReceipt>& receipts, const Journaling& journaling) {
  std::size_t steps = 0;
  for (const SourcedReceipt& r : receipts) steps += StepsOf(r.receipt);
  // The journal keeps its own watch on the steps: no bar beside it.
  Progress bar(stderr, s.ProgressAllowed() && journaling.journal == nullptr, steps);
  BatchProgress progress{&bar, 0, ""};
  zdf_receipt_observer observer{&progress, nullptr, &AfterStep};
  s.Data()["receipts"] = nlohmann::json::array();
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    const std::string& source = receipts[i].source;
    const zdf::Receipt& receipt = receipts[i].receipt;
    const zdf::Closing& closing = receipt.closing;
    progress.receipt = "receipt " + std::to_string(i + 1) + "/" + std::to_string(receipts.size());
    // The zdf.h form of the receipt, pointing into it.
    zdf::detail::CReceipt view(receipt);
    zdf_receipt_result result{};
    bool already = false;
    std::string key;
    int rc;
    if (journaling.journal != nullptr) {
      key = KeyOf(journaling.key, i, receipts.size());
      rc = journaling.journal->PrintOnce(s.Printer(), key, view.get(), &result, &already);
    } else {
      rc = zdf_print_receipt_observed(s.Printer(), view.get(), &observer, &result);
    }
    nlohmann::json entry = zdf::receipt_json::EncodeResult(receipt, result, rc);
    entry["source"] = source;
    if (journaling.journal != nullptr) {
      entry["key"] = key;
      entry["already_printed"] = already;
    }
    s.Data()["receipts"].push_back(entry);
    if (rc == ZDF_E_KEY_CONFLICT || rc == ZDF_E_IN_DOUBT || rc == ZDF_E_JOURNAL) {
      bar.Finish();
      FailJournaled(s, *journaling.journal, source, key, rc, result);
    }
    if (already) {
      s.Say(source + ": already printed under key " + key + ", nothing sent");
      continue;
    }
    if (result.outcome == ZDF_RECEIPT_PRINTED) {
      s.Say(source + ": printed, total " + FormatZloty(closing.total) + ", paid " + FormatZloty(closing.payment) +
            ", change " + FormatZloty(closing.payment - closing.total) + (key.empty() ? "" : ", key " + key));
      if (rc == ZDF_OK) continue;
      // The receipt stands; only its card slip failed.
      bar.Finish();
      s.Check(rc, source + ": printed, but its card slip");
    }
    bar.Finish();
    if (result.outcome == ZDF_RECEIPT_UNKNOWN) {
      std::string what = source + ": the closing was sent but its verdict could not be read (" +
                         zdf_result_text(rc) + "): the receipt may or may not be printed; ";
      if (key.empty()) {
        what += "check the printer before printing it again";
      } else {
        what += "key " + key + " is in doubt: " +
                SettleAdvice(journaling.journal->Path(), key, zdf_printer_name(s.Printer()));
      }
      s.Fail(kExitUnknownOutcome, what, {{"source", source}, {"code", rc}});
    }
    s.Check(rc, source + ": " + Where(result));
    // A refusal without a code would be the library's fault; still not printed.
    s.Fail(kExitRefused, source + ": not printed at the " + Where(result), {{"source", source}});
  }
  bar.Finish();
}

// --key and --journal go together; every key the batch makes fits the journal.
void CheckKeys(bool keyGiven, const std::string& key, const std::string& journal, std::size_t count) {
  if (keyGiven && journal.empty()) throw InputError("--key: needs --journal FILE, the journal that remembers the key");
  if (!keyGiven && !journal.empty()) {
    throw InputError("--journal: receipt needs --key KEY with it, the receipt's own key (such as its order number)");
  }
  if (!keyGiven) return;
  if (key.empty()) throw InputError("--key: empty");
  std::string longest = KeyOf(key, count - 1, count);
  if (longest.size() > kMaxKeyBytes) {
    throw InputError("--key: \"" + longest + "\" is " + std::to_string(longest.size()) + " bytes, a key holds at most " +
                     std::to_string(kMaxKeyBytes));
  }
}

}  // namespace

void AddReceiptCommands(CLI::App& app, CommandTable& table, const std::string& journal) {
  auto files = std::make_shared<std::vector<std::string>>();
  auto key = std::make_shared<std::string>();
  CLI::App* receipt = app.add_subcommand(
      "receipt", "print receipts from JSON files (- is standard input); a file may hold an array of receipts");
  receipt->add_option("FILE", *files, "a JSON receipt, or an array of them; - for standard input")->required();
  CLI::Option* keyOption = receipt->add_option(
      "--key", *key,
      "print at most once under this key, kept in --journal FILE (a batch's receipts: KEY/1, KEY/2, ...)");
  keyOption->type_name("KEY");
  table.Add(receipt, "receipt", [files, key, keyOption, &journal] {
    auto receipts = std::make_shared<std::vector<SourcedReceipt>>();
    for (const std::string& file : *files) {
      for (SourcedReceipt& r : ReadReceipts(file)) receipts->push_back(std::move(r));
    }
    CheckKeys(keyOption->count() > 0, *key, journal, receipts->size());
    auto opened = std::make_shared<std::unique_ptr<Journal>>();
    Plan plan;
    plan.onePrinterOnly = true;
    // The journal is opened before the printer: one that cannot be used
    // costs not a byte on the line.
    if (!journal.empty()) plan.prepare = [opened, &journal] { *opened = std::make_unique<Journal>(journal); };
    plan.perPrinter = [receipts, opened, key](Session& s) { PrintReceipts(s, *receipts, {opened->get(), *key}); };
    return plan;
  }, true);

  CLI::App* cancel = app.add_subcommand("cancel", "cancel the open receipt");
  table.Add(cancel, "cancel", [] {
    Plan plan;
    plan.perPrinter = [](Session& s) {
      s.Check(zdf_receipt_cancel(s.Printer()), "cancel");
      s.Say("the open receipt, if any, is cancelled");
    };
    return plan;
  });
}

}  // namespace dfcli
