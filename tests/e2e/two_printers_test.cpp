// The two_printers examples, C and C++, as an application runs them: two
// dfsim instances, one program, one receipt on each paper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dfsim_process.h"
#include "support/program_run.h"

namespace {

using dfsim_test::DfsimProcess;
using zdf_test::ProgramRun;
using zdf_test::RunProgram;

// Runs each example program as a child process against fresh simulators and judges it by its exit
// status, its output and what reached each paper. The same tests run for both programs, whose
// paths come in as the test parameter. The arguments' order matters: the first printer is till
// "Kasa 1" and the second "Kasa 2", which is how ExpectOneSale tells whose receipt a paper holds.
// Count supports the checks that something appears exactly once.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// One whole receipt of the examples' sale, for the till named, and no other.
void ExpectOneSale(const std::string& paper, const std::string& till) {
  EXPECT_EQ(Count(paper, "PARAGON NIEFISKALNY"), 1u) << paper;
  EXPECT_NE(paper.find(till), std::string::npos) << paper;
  // Together with the search above, a single "Kasa " rules out the other till's receipt. The
  // search minds case, so the cashier's "KASA" is not counted.
  EXPECT_EQ(Count(paper, "Kasa "), 1u) << paper;
  for (const char* part : {"Chleb żytni", "  2 x 3,50", "Masło ekstra", "rabat", "SUMA PLN", "13,99", "KASA"}) {
    EXPECT_NE(paper.find(part), std::string::npos) << part << " missing from\n" << paper;
  }
  EXPECT_LT(paper.find("Chleb żytni"), paper.find("SUMA PLN"));
}

class TwoPrinters : public testing::TestWithParam<const char*> {};

TEST_P(TwoPrinters, EachPaperHoldsItsOwnReceipt) {
  DfsimProcess serial({"--pty"});
  DfsimProcess tcp({"--tcp", "0"});
  ProgramRun run = RunProgram(GetParam(), {serial.PtyPath(), "127.0.0.1:" + std::to_string(tcp.TcpPort())});
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(Count(run.output, ": printed"), 2u) << run.output;
  ExpectOneSale(serial.Paper(), "Kasa 1");
  ExpectOneSale(tcp.Paper(), "Kasa 2");
}

TEST_P(TwoPrinters, APrinterThatCannotBeOpenedDoesNotStopTheOther) {
  DfsimProcess serial({"--pty"});
  int closed_port = 0;
  {
    // The simulator ends with this block, which leaves a port that was just in use but has no
    // listener.
    DfsimProcess gone({"--tcp", "0"});
    closed_port = gone.TcpPort();
  }
  const std::string server = "127.0.0.1:" + std::to_string(closed_port);
  ProgramRun run = RunProgram(GetParam(), {server, serial.PtyPath()});
  // One failed printer makes the whole run end with 1, though the other receipt was printed.
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(server + ": cannot open"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(serial.PtyPath() + ": printed"), std::string::npos) << run.output;
  // Still "Kasa 2": the till follows the argument's place, not the number of printers that opened.
  ExpectOneSale(serial.Paper(), "Kasa 2");
}

TEST_P(TwoPrinters, ARefusedReceiptIsReportedWithThePrinterError) {
  // The connection's cancel and the header go through; the first item is refused.
  DfsimProcess refusing({"--pty", "--refuse-next", "21,2"});
  DfsimProcess serial({"--pty"});
  ProgramRun run = RunProgram(GetParam(), {refusing.PtyPath(), serial.PtyPath()});
  EXPECT_EQ(run.status, 1) << run.output;
  // The program counts items from one, so "item 1" is the first item.
  EXPECT_NE(run.output.find(refusing.PtyPath() + ": item 1 refused with the printer's error 21 ("), std::string::npos)
      << run.output;
  EXPECT_EQ(refusing.Paper().find("SUMA PLN"), std::string::npos) << refusing.Paper();
  ExpectOneSale(serial.Paper(), "Kasa 2");
}

TEST_P(TwoPrinters, WrongUseIsToldAndTouchesNoPrinter) {
  DfsimProcess serial({"--pty"});
  ProgramRun usage = RunProgram(GetParam(), {serial.PtyPath()});
  EXPECT_EQ(usage.status, 2) << usage.output;
  EXPECT_NE(usage.output.find("usage:"), std::string::npos) << usage.output;
  // A port can be at most 65535, so 99999 is turned down as an address, and the run goes on to the
  // second printer.
  ProgramRun bad_port = RunProgram(GetParam(), {"127.0.0.1:99999", serial.PtyPath()});
  EXPECT_EQ(bad_port.status, 1) << bad_port.output;
  EXPECT_NE(bad_port.output.find("127.0.0.1:99999: cannot open: not HOST:PORT"), std::string::npos) << bad_port.output;
  // The one receipt comes from the second run, so the run that ended with the usage text printed
  // nothing.
  EXPECT_EQ(Count(serial.Paper(), "PARAGON NIEFISKALNY"), 1u) << serial.Paper();
}

INSTANTIATE_TEST_SUITE_P(Examples, TwoPrinters, testing::Values(TWO_PRINTERS_C, TWO_PRINTERS_CPP),
                         [](const testing::TestParamInfo<const char*>& param) {
                           // Test names may hold only letters, digits and underscores, so the
                           // program's path can't serve as one; the index follows the order of the
                           // values above.
                           return std::string(param.index == 0 ? "C" : "Cpp");
                         });

}  // namespace
