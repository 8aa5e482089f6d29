// The two_printers examples, C and C++, as an application runs them: two
// dfsim instances, one program, one receipt on each paper.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "dfsim_process.h"

namespace {

using dfsim_test::DfsimProcess;

struct ProgramRun {
  int status = -1;  // the exit status, -1 when it did not exit in time
  std::string output;
};

// Runs program with args, its standard output and error into one text; at
// most timeout_ms, then it is killed.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args, int timeout_ms = 20000) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return {};
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipe_fds[1], 1);
    dup2(pipe_fds[1], 2);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipe_fds[1]);
  ProgramRun run;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{pipe_fds[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  // Its output ended; it may still be on its way out.
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.output += "\n(killed after " + std::to_string(timeout_ms) + " ms)";
      return run;
    }
    usleep(5000);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// One whole receipt of the examples' sale, for the till named, and no other.
void ExpectOneSale(const std::string& paper, const std::string& till) {
  EXPECT_EQ(Count(paper, "PARAGON NIEFISKALNY"), 1u) << paper;
  EXPECT_NE(paper.find(till), std::string::npos) << paper;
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
    DfsimProcess gone({"--tcp", "0"});
    closed_port = gone.TcpPort();
  }
  const std::string server = "127.0.0.1:" + std::to_string(closed_port);
  ProgramRun run = RunProgram(GetParam(), {server, serial.PtyPath()});
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find(server + ": cannot open"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find(serial.PtyPath() + ": printed"), std::string::npos) << run.output;
  ExpectOneSale(serial.Paper(), "Kasa 2");
}

TEST_P(TwoPrinters, ARefusedReceiptIsReportedWithThePrinterError) {
  // The connection's cancel and the header go through; the first item is refused.
  DfsimProcess refusing({"--pty", "--refuse-next", "21,2"});
  DfsimProcess serial({"--pty"});
  ProgramRun run = RunProgram(GetParam(), {refusing.PtyPath(), serial.PtyPath()});
  EXPECT_EQ(run.status, 1) << run.output;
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
  ProgramRun bad_port = RunProgram(GetParam(), {"127.0.0.1:99999", serial.PtyPath()});
  EXPECT_EQ(bad_port.status, 1) << bad_port.output;
  EXPECT_NE(bad_port.output.find("127.0.0.1:99999: cannot open: not HOST:PORT"), std::string::npos) << bad_port.output;
  EXPECT_EQ(Count(serial.Paper(), "PARAGON NIEFISKALNY"), 1u) << serial.Paper();
}

INSTANTIATE_TEST_SUITE_P(Examples, TwoPrinters, testing::Values(TWO_PRINTERS_C, TWO_PRINTERS_CPP),
                         [](const testing::TestParamInfo<const char*>& param) {
                           return std::string(param.index == 0 ? "C" : "Cpp");
                         });

}  // namespace
