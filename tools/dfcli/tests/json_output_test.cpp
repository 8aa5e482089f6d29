// --json: one document on standard output, parsed back, for results and for
// each kind of error.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dfcli_process.h"
#include "dfsim_process.h"
#include "zdf.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;
using nlohmann::json;

// Runs dfcli with --json, mostly against a simulated printer, and checks fields of the parsed
// output. Document is the step between: it takes a finished run, parses its standard output and
// ties the "exit" inside it to the status the process ended with. An error met while talking to a
// printer is then looked up in that printer's entry under "printers", an error in the input at the
// top level of the document.
json Document(const DfcliRun& run) {
  json document = json::parse(run.out);  // throws, failing the test, unless it is one document
  // A missing "exit" reads as null here, which equals no status, so the check fails instead of
  // throwing.
  EXPECT_EQ(document["exit"], run.status);
  return document;
}

TEST(JsonOutput, StatusAndReceiptParseBack) {
  // The fixed clock is what lets "day" be compared with 22 below.
  DfsimProcess dfsim({"--pty", "--clock", "2026-12-22T10:20:00"});
  DfcliRun status = RunDfcli({"--json", "--device", dfsim.PtyPath(), "status"});
  ASSERT_EQ(status.status, 0) << status.err;
  EXPECT_EQ(status.err, "");
  json s = Document(status);
  EXPECT_EQ(s["command"], "status");
  ASSERT_EQ(s["printers"].size(), 1u);
  const json& p = s["printers"][0];
  EXPECT_EQ(p["printer"], dfsim.PtyPath());
  EXPECT_EQ(p["exit"], 0);
  EXPECT_EQ(p["enq"]["last_command_executed"], true);
  EXPECT_EQ(p["enq"]["receipt_open"], false);
  EXPECT_EQ(p["fiscal_status"]["rates"].size(), 4u);
  EXPECT_EQ(p["fiscal_status"]["rates"][0], json({{"rate", "A"}, {"percent", "23.00%"}}));
  EXPECT_EQ(p["fiscal_status"]["receipts"], 0);
  EXPECT_EQ(p["fiscal_status"]["unique_number"], "ZDF00000001");
  EXPECT_EQ(p["fiscal_status"]["fields"]["day"], 22);
  EXPECT_TRUE(p["last_error"]["number"].is_number());

  DfcliRun receipt = RunDfcli({"--device", dfsim.PtyPath(), "receipt", DFCLI_EXAMPLES "/receipt.json", "--json"});
  ASSERT_EQ(receipt.status, 0) << receipt.err;
  // r has to be a copy: the document is a temporary that is gone after this statement. p above can
  // be a reference because s lives on.
  json r = Document(receipt)["printers"][0]["receipts"][0];
  EXPECT_EQ(r["outcome"], "printed");
  // The items come to 7.00 + 8.99 - 1.00 + 5.25 = 20.24, and 50.00 paid leaves 29.76 change.
  EXPECT_EQ(r["total"], "20.24");
  EXPECT_EQ(r["change"], "29.76");

  DfcliRun after = RunDfcli({"--json", "--device", dfsim.PtyPath(), "status"});
  // One more than the 0 read before the receipt, so all three runs have to reach the same dfsim.
  EXPECT_EQ(Document(after)["printers"][0]["fiscal_status"]["receipts"], 1);
}

TEST(JsonOutput, ErrorsAreInTheDocument) {
  DfsimProcess dfsim({"--pty", "--refuse-next", "36,1"});
  DfcliRun refused = RunDfcli({"--json", "--device", dfsim.PtyPath(), "report", "daily"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "");
  json e = Document(refused)["printers"][0]["error"];
  EXPECT_EQ(e["kind"], "refused");
  EXPECT_EQ(e["printer_error"], 36);
  EXPECT_EQ(e["description"], zdf_describe(36));

  DfcliRun bad = RunDfcli({"--json", "--device", dfsim.PtyPath(), "cash", "in", "1.001"});
  EXPECT_EQ(bad.status, 2);
  json b = Document(bad);
  EXPECT_EQ(b["command"], "cash in");
  EXPECT_EQ(b["error"]["kind"], "input");
  EXPECT_NE(b["error"]["message"].get<std::string>().find("AMOUNT"), std::string::npos);

  // AMOUNT is absent and no printer is named, yet the refusal still has to come as JSON.
  DfcliRun unparsed = RunDfcli({"--json", "cash", "in"});
  EXPECT_EQ(unparsed.status, 2);
  EXPECT_EQ(Document(unparsed)["error"]["kind"], "input");

  DfcliRun link = RunDfcli({"--json", "--device", "/nonexistent/ttyDF", "identity"});
  EXPECT_EQ(link.status, 3);
  json l = Document(link)["printers"][0];
  EXPECT_EQ(l["printer"], "/nonexistent/ttyDF");
  EXPECT_EQ(l["error"]["kind"], "link");
  EXPECT_EQ(l["error"]["code"], ZDF_E_NO_DEVICE);

  DfcliRun describe = RunDfcli({"describe", "18", "--json"});
  EXPECT_EQ(describe.status, 0);
  EXPECT_EQ(Document(describe)["description"], zdf_describe(18));
}

}  // namespace
}  // namespace dfcli_test
