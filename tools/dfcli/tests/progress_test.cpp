// The progress bar: drawn on a terminal while a receipt or a batch goes out,
// absent in a pipe.
#include <gtest/gtest.h>

#include "dfcli_process.h"
#include "dfsim_process.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

TEST(Progress, DrawnOnATerminalForABatch) {
  DfsimProcess dfsim({"--pty"});
  const std::string receipt = DFCLI_EXAMPLES "/receipt.json";
  DfcliRun run = RunDfcliOnTerminal({"--device", dfsim.PtyPath(), "receipt", receipt, receipt});
  ASSERT_EQ(run.status, 0) << run.err;
  // Two receipts of a header, three items and a closing: ten steps.
  EXPECT_NE(run.err.find("] 1/10 receipt 1/2 header"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("] 5/10 receipt 1/2 closing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("[" + std::string(30, '#') + "] 10/10 receipt 2/2 closing"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("printed, total 20.24"), std::string::npos) << run.err;
}

TEST(Progress, DrawnOnATerminalForReportLines) {
  DfsimProcess dfsim({"--pty"});
  TempFile lines("lines.txt", "Kasa 1\t1.00\nKasa 2\t2.00\nKasa 3\t3.00\n");
  DfcliRun run = RunDfcliOnTerminal({"--device", dfsim.PtyPath(), "report", "lines", lines.Path()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("] 3/5 line 2"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("] 5/5 end"), std::string::npos) << run.err;
}

TEST(Progress, NoneInAPipe) {
  DfsimProcess dfsim({"--pty"});
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "receipt", DFCLI_EXAMPLES "/receipt.json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out.find('['), std::string::npos) << run.out;
}

}  // namespace
}  // namespace dfcli_test
