// The exit statuses past the checks: 1 a refusal with the printer's number
// and Polish description, 3 a link failure naming the device or host, 4 a
// receipt whose closing went out without a verdict.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "dfcli_process.h"
#include "dfsim_process.h"
#include "zdf.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

// A port on 127.0.0.1 that nothing listens on: bound once, then let go.
int ClosedPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

TEST(ExitStatus, RefusalGivesTheErrorNumberAndItsDescription) {
  // The library's own cancel at opening is the first command; the report the second.
  DfsimProcess dfsim({"--pty", "--refuse-next", "33,1"});
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "report", "daily"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(dfsim.PtyPath() + ": daily report: refused by the printer: error 33: " +
                         std::string(zdf_describe(33))),
            std::string::npos)
      << run.err;
  EXPECT_EQ(dfsim.Paper().find("RAPORT DOBOWY"), std::string::npos);
}

TEST(ExitStatus, RefusedReceiptIsCancelled) {
  DfsimProcess dfsim({"--pty"});
  // dfsim has rates A to D only: E is refused with error 18.
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "receipt", "-"},
                     R"({"items": [{"name": "CHLEB", "quantity": "1", "rate": "A", "price": "1.00"},
                                   {"name": "SER", "quantity": "1", "rate": "E", "price": "2.00"}]})");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("-: item 2: refused by the printer: error 18: " + std::string(zdf_describe(18))),
            std::string::npos)
      << run.err;
  EXPECT_NE(dfsim.Paper().find("PARAGON ANULOWANY"), std::string::npos) << dfsim.Paper();
}

TEST(ExitStatus, APrinterThatStopsAnsweringIsALinkFailure) {
  DfsimProcess dfsim({"--pty", "--silent-after", "0"});
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "--read-timeout", "200", "status"});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "dfcli: cannot open the printer: " + dfsim.PtyPath() +
                         ": no answer to the fiscal status query \"0#s\" within 200 ms\n");
}

// How many bytes a whole receipt sends up to the end of the frame that
// starts with start.
std::size_t BytesThrough(const std::string& receipt, const std::string& start) {
  DfsimProcess probe({"--pty"});
  EXPECT_EQ(RunDfcli({"--device", probe.PtyPath(), "receipt", receipt}).status, 0);
  std::string sent = probe.Received();
  std::size_t at = sent.find(start);
  EXPECT_NE(at, std::string::npos) << dfsim_test::Hex(sent);
  return sent.find("\x1B\\", at) + 2;
}

TEST(ExitStatus, ALinkLostInsideAReceiptIsALinkFailure) {
  const std::string receipt = DFCLI_EXAMPLES "/receipt.json";
  // The printer goes silent once the header is in: nothing is printed.
  DfsimProcess dfsim({"--pty", "--silent-after", std::to_string(BytesThrough(receipt, "\x1BP3;2$h"))});
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "--read-timeout", "300", "--json", "receipt", receipt});
  EXPECT_EQ(run.status, 3);
  nlohmann::json printer = nlohmann::json::parse(run.out)["printers"][0];
  EXPECT_EQ(printer["receipts"][0]["outcome"], "interrupted");
  EXPECT_EQ(printer["error"]["kind"], "link");
  EXPECT_EQ(dfsim.Paper().find("SUMA PLN"), std::string::npos) << dfsim.Paper();
}

TEST(ExitStatus, UnknownReceiptOutcome) {
  const std::string receipt = DFCLI_EXAMPLES "/receipt.json";
  // Once the closing is in, the printer says nothing more: its verdict is unknown.
  DfsimProcess dfsim({"--pty", "--silent-after", std::to_string(BytesThrough(receipt, "\x1BP1;"))});
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "--read-timeout", "300", "receipt", receipt});
  EXPECT_EQ(run.status, 4);
  EXPECT_NE(run.err.find("check the printer before printing it again"), std::string::npos) << run.err;
  EXPECT_NE(dfsim.Paper().find("SUMA PLN"), std::string::npos) << dfsim.Paper();
}

// The failures past the checks, each said once with its reason, and their
// exit statuses: the whole of standard error.
TEST(ExitStatus, EachFailureSaysItsReasonOnce) {
  int port = ClosedPort();
  std::string closed = "127.0.0.1:" + std::to_string(port);
  TempFile garbage("journal.db", std::string(4096, 'Z'));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"--tcp", closed, "status"}, 3, "dfcli: cannot open the printer: connection to " + closed + " refused\n"},
      {{"--device", "/nonexistent/ttyDF", "status"}, 3,
       "dfcli: cannot open the printer: cannot open /nonexistent/ttyDF: No such file or directory\n"},
      {{"--journal", "/nonexistent/journal.db", "journal", "list"}, 3,
       "dfcli: --journal: /nonexistent/journal.db does not exist (receipt --key makes a journal)\n"},
      {{"--journal", garbage.Path(), "journal", "list"}, 3,
       "dfcli: cannot read journal " + garbage.Path() + ": file is not a database\n"},
  };
  for (const Case& c : cases) {
    DfcliRun run = RunDfcli(c.args);
    EXPECT_EQ(run.status, c.status) << c.err;
    EXPECT_EQ(run.err, c.err);
  }
}

#ifdef DFCLI_WITHOUT_JOURNAL_PATH
TEST(ExitStatus, ADfcliBuiltWithoutTheJournalSaysSo) {
  const char kNotBuilt[] =
      "dfcli: this dfcli was built without the receipt journal (it needs SQLite's libsqlite3-dev when it is built)\n";
  for (std::vector<std::string> args : {std::vector<std::string>{"--journal", "x.db", "journal", "list"},
                                        {"--tcp", "127.0.0.1:1", "--journal", "x.db", "receipt", "--key", "K",
                                         DFCLI_EXAMPLES "/receipt.json"}}) {
    DfcliRun run = RunProgram(DFCLI_WITHOUT_JOURNAL_PATH, args);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, kNotBuilt);
  }
}
#endif

TEST(ExitStatus, ARefusedReceiptReportsNoChange) {
  DfsimProcess dfsim({"--pty"});
  // dfsim has rates A to D only: E is refused with error 18.
  DfcliRun run = RunDfcli({"--device", dfsim.PtyPath(), "--json", "receipt", "-"},
                          R"({"items": [{"name": "SER", "quantity": "1", "rate": "E", "price": "2.00"}],
                              "payment": "5.00"})");
  EXPECT_EQ(run.status, 1);
  nlohmann::json receipt = nlohmann::json::parse(run.out)["printers"][0]["receipts"][0];
  EXPECT_EQ(receipt["outcome"], "refused");
  EXPECT_EQ(receipt["payment"], "5.00");
  EXPECT_FALSE(receipt.contains("change")) << receipt;
  EXPECT_EQ(receipt["printer_error"], 18);
}

}  // namespace
}  // namespace dfcli_test
