// Each command's --help: its own options, the options that say where the
// printers are (given before or after the command), and one pointer to
// dfcli(1) for the exit statuses instead of the whole list again.
#include <gtest/gtest.h>

#include "dfcli_process.h"

namespace dfcli_test {
namespace {

TEST(Help, EachCommandListsThePrinterOptionsAndPointsAtTheManual) {
  for (std::vector<std::string> command :
       {std::vector<std::string>{"receipt"}, {"report", "daily"}, {"journal", "list"}, {"cash", "in"}}) {
    command.push_back("--help");
    DfcliRun run = RunDfcli(command);
    SCOPED_TRACE(command[0]);
    EXPECT_EQ(run.status, 0) << run.err;
    for (const char* option : {"--port N", "--device PATH", "--tcp HOST:PORT", "--read-timeout MS", "--json"}) {
      EXPECT_NE(run.out.find(option), std::string::npos) << option << "\n" << run.out;
    }
    EXPECT_EQ(run.out.find("Exit status: 0"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Exit statuses: see dfcli(1)."), std::string::npos) << run.out;
    // Said once: the tool's options are listed a single time.
    EXPECT_EQ(run.out.find("--tcp HOST:PORT"), run.out.rfind("--tcp HOST:PORT")) << run.out;
  }
}

}  // namespace
}  // namespace dfcli_test
