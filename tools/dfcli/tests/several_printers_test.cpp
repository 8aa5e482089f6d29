// Several printers in one call: each its own handle, all reported, the
// gravest status wins, and money goes to one printer only.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "dfcli_process.h"
#include "dfsim_process.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

// Starts one or two simulators on TCP, names them in a single dfcli call and checks the exit
// status, the output and what reached each simulator. Tcp builds the address from the port the
// running simulator reports; the same string serves as the --tcp argument and as the printer's
// name expected in the output.
std::string Tcp(const DfsimProcess& dfsim) { return "127.0.0.1:" + std::to_string(dfsim.TcpPort()); }

TEST(SeveralPrinters, StatusOfTwo) {
  // Different unique numbers show that each answer is printed under the address it came from.
  DfsimProcess first({"--tcp", "0", "--unique", "AAA0000001"});
  DfsimProcess second({"--tcp", "0", "--unique", "BBB0000002"});
  DfcliRun run = RunDfcli({"--tcp", Tcp(first), "--tcp", Tcp(second), "status"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find(Tcp(first) + ": unique number AAA0000001"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(Tcp(second) + ": unique number BBB0000002"), std::string::npos) << run.out;

  DfcliRun json = RunDfcli({"--json", "--tcp", Tcp(first), "--tcp", Tcp(second), "report", "daily"});
  ASSERT_EQ(json.status, 0) << json.err;
  nlohmann::json document = nlohmann::json::parse(json.out);
  ASSERT_EQ(document["printers"].size(), 2u);
  // The entries follow the order of the --tcp options.
  EXPECT_EQ(document["printers"][0]["printer"], Tcp(first));
  EXPECT_EQ(document["printers"][1]["printer"], Tcp(second));
  // The paper of both simulators is checked because the JSON alone would not prove that each one
  // printed.
  EXPECT_NE(first.Paper().find("RAPORT DOBOWY"), std::string::npos);
  EXPECT_NE(second.Paper().find("RAPORT DOBOWY"), std::string::npos);
}

TEST(SeveralPrinters, OneUnreachableTheOtherStillServed) {
  DfsimProcess live({"--tcp", "0"});
  // The unreachable printer comes first, so the second is served only if dfcli carries on after a
  // failure. The status is 3 although that second printer succeeds.
  DfcliRun run = RunDfcli({"--device", "/nonexistent/ttyDF", "--tcp", Tcp(live), "identity"});
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.out.find(Tcp(live) + ": type    DFSIM"), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "dfcli: cannot open the printer: cannot open /nonexistent/ttyDF: No such file or directory\n");
}

TEST(SeveralPrinters, MoneyGoesToOnePrinterOnly) {
  DfsimProcess first({"--tcp", "0"});
  DfsimProcess second({"--tcp", "0"});
  // The inner vectors need their type spelled out: the loop could not deduce one from bare nested
  // braces.
  for (std::vector<std::string> command : {std::vector<std::string>{"cash", "in", "10.00"},
                                           std::vector<std::string>{"receipt", DFCLI_EXAMPLES "/receipt.json"}}) {
    std::vector<std::string> args = {"--tcp", Tcp(first), "--tcp", Tcp(second)};
    args.insert(args.end(), command.begin(), command.end());
    DfcliRun run = RunDfcli(args);
    EXPECT_EQ(run.status, 2) << command[0];
    EXPECT_NE(run.err.find("goes to one printer at a time"), std::string::npos) << run.err;
  }
  // Checked after the loop, so it covers both commands; the first printer must not have been
  // served before the refusal.
  EXPECT_EQ(first.Received(), "");
  EXPECT_EQ(second.Received(), "");
}

}  // namespace
}  // namespace dfcli_test
