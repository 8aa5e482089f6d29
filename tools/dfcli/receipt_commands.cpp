// receipt FILE|- ... and cancel.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include "amount.h"
#include "command_table.h"
#include "input_error.h"
#include "progress.h"
#include "receipt_json.h"

namespace dfcli {
namespace {

std::string ReadSource(const std::string& source) {
  if (source == "-") {
    std::ostringstream text;
    text << std::cin.rdbuf();
    return text.str();
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) throw InputError(source + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* StepName(zdf_step step) {
  switch (step) {
    case ZDF_STEP_CHECK: return "check";
    case ZDF_STEP_HEADER: return "header";
    case ZDF_STEP_ITEM: return "item";
    case ZDF_STEP_CLOSING: return "closing";
    case ZDF_STEP_CARD: return "card";
    case ZDF_STEP_CANCEL: return "cancel";
  }
  return "step";
}

const char* OutcomeName(zdf_outcome outcome) {
  switch (outcome) {
    case ZDF_RECEIPT_PRINTED: return "printed";
    case ZDF_RECEIPT_REFUSED: return "refused";
    case ZDF_RECEIPT_NOT_STARTED: return "not_started";
    case ZDF_RECEIPT_UNKNOWN: return "unknown";
    case ZDF_RECEIPT_INTERRUPTED: return "interrupted";
  }
  return "unknown";
}

std::size_t StepsOf(const ReceiptInput& r) { return 2 + r.items.size() + (r.hasCard ? 1 : 0); }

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
  std::string what = step == ZDF_STEP_ITEM ? "item " + std::to_string(item + 1) : StepName(step);
  p->bar->Step(p->done, p->receipt + " " + what);
}

// The step where the receipt ended, in words.
std::string Where(const zdf_receipt_result& r) {
  return r.step == ZDF_STEP_ITEM ? "item " + std::to_string(r.item + 1) : StepName(r.step);
}

void PrintReceipts(Session& s, const std::vector<ReceiptInput>& receipts) {
  std::size_t steps = 0;
  for (const ReceiptInput& r : receipts) steps += StepsOf(r);
  Progress bar(stderr, s.ProgressAllowed(), steps);
  BatchProgress progress{&bar, 0, ""};
  zdf_receipt_observer observer{&progress, nullptr, &AfterStep};
  s.Data()["receipts"] = nlohmann::json::array();
  for (std::size_t i = 0; i < receipts.size(); ++i) {
    const ReceiptInput& input = receipts[i];
    progress.receipt = "receipt " + std::to_string(i + 1) + "/" + std::to_string(receipts.size());
    ReceiptView view(input);
    zdf_receipt_result result{};
    int rc = zdf_print_receipt_observed(s.Printer(), view.Get(), &observer, &result);
    nlohmann::json entry = {{"source", input.source},
                            {"outcome", OutcomeName(result.outcome)},
                            {"total", FormatAmount(input.total)},
                            {"payment", FormatAmount(input.payment)},
                            {"change", FormatAmount(input.payment - input.total)}};
    if (result.outcome != ZDF_RECEIPT_PRINTED || rc != ZDF_OK) {
      entry["step"] = StepName(result.step);
      if (result.step == ZDF_STEP_ITEM) entry["item"] = result.item;
    }
    s.Data()["receipts"].push_back(entry);
    if (result.outcome == ZDF_RECEIPT_PRINTED) {
      s.Say(input.source + ": printed, total " + FormatAmount(input.total) + ", paid " + FormatAmount(input.payment) +
            ", change " + FormatAmount(input.payment - input.total));
      if (rc == ZDF_OK) continue;
      // The receipt stands; only its card slip failed.
      bar.Finish();
      s.Check(rc, input.source + ": printed, but its card slip");
    }
    bar.Finish();
    if (result.outcome == ZDF_RECEIPT_UNKNOWN) {
      s.Fail(kExitUnknownOutcome,
             input.source + ": the closing was sent but its verdict could not be read (" + zdf_result_text(rc) +
                 "): the receipt may or may not be printed; check the printer before printing it again",
             {{"source", input.source}, {"code", rc}});
    }
    s.Check(rc, input.source + ": " + Where(result));
    // A refusal without a code would be the library's fault; still not printed.
    s.Fail(kExitRefused, input.source + ": not printed at the " + Where(result), {{"source", input.source}});
  }
  bar.Finish();
}

}  // namespace

void AddReceiptCommands(CLI::App& app, CommandTable& table) {
  auto files = std::make_shared<std::vector<std::string>>();
  CLI::App* receipt = app.add_subcommand(
      "receipt", "print receipts from JSON files (- is standard input); a file may hold an array of receipts");
  receipt->add_option("FILE", *files, "a JSON receipt, or an array of them; - for standard input")->required();
  table.Add(receipt, "receipt", [files] {
    auto receipts = std::make_shared<std::vector<ReceiptInput>>();
    for (const std::string& file : *files) {
      for (ReceiptInput& r : ReadReceipts(ReadSource(file), file)) receipts->push_back(std::move(r));
    }
    Plan plan;
    plan.onePrinterOnly = true;
    plan.perPrinter = [receipts](Session& s) { PrintReceipts(s, *receipts); };
    return plan;
  });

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
