// Every subcommand once against dfsim, in an order that keeps the printer
// willing: what dfcli says, and what reaches the paper.
#include <gtest/gtest.h>

#include "dfcli_process.h"
#include "dfsim_process.h"
#include "zdf.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

// The cases run in order against one simulator and lean on each other: the rates set to 23, 8, 5,
// 0 and 100 are what the next case reads back as "E 100.00%", and the clock set to
// 2026-12-23T08:15 is what the following get shows. A case moved or added in between can change
// what a later one finds.
TEST(HappyPaths, EachSubcommandAgainstTheSimulator) {
  DfsimProcess dfsim({"--pty", "--clock", "2026-12-22T10:20:00"});
  // The same receipt goes in twice, once by file name and once through standard input as "-", and
  // both must total 20.24.
  const std::string receipt = ReadFile(DFCLI_EXAMPLES "/receipt.json");
  struct Case {
    std::vector<std::string> args;
    std::string input;
    std::string said;   // in standard output
    std::string paper;  // on the paper it printed ("" when it prints nothing)
  } cases[] = {
      {{"status"}, "", "ENQ           0x", ""},
      {{"identity"}, "", "type    DFSIM", ""},
      {{"receipt", DFCLI_EXAMPLES "/receipt.json"}, "", "printed, total 20.24, paid 50.00, change 29.76", "JABŁKA"},
      {{"receipt", "-"}, receipt, "-: printed, total 20.24", "MASŁO EXTRA"},
      {{"receipt", "-"},
       R"({"items": [{"name": "SER", "quantity": "1", "rate": "B", "price": "12.00"}], "discount": "2.00",
           "card": {"card_name": "VISA", "card_number": "4111", "authorisation": "A1"}})",
       "-: printed, total 10.00", "PŁATNOŚĆ KARTĄ"},
      {{"cancel"}, "", "cancelled", ""},
      {{"cashier", "login", "JAN KOWALSKI", "--code", "7"}, "", "JAN KOWALSKI logged in",
       "Logowanie kasjera"},
      {{"cash", "in", "100.00"}, "", "100.00 paid in", "Wpłata do kasy"},
      {{"cash", "out", "30.50"}, "", "30.50 taken out", "Wypłata z kasy"},
      {{"cash", "status"}, "", "cash status printed", "Stan kasy"},
      {{"cashier", "logout", "JAN KOWALSKI"}, "", "JAN KOWALSKI logged out", "Wylogowanie kasjera"},
      {{"report", "shift", "I", "JAN"}, "", "shift report of I, JAN printed", "RAPORT ZMIANOWY"},
      {{"report", "lines"}, "Kasa 1\t100.00\nKasa 2\t200.00\n", "report of 2 lines printed", "Kasa 2"},
      {{"report", "periodic", "2026-12-01", "2026-12-21", "--full"}, "", "full periodic report 2026-12-01 to 2026-12-21",
       "RAPORT OKRESOWY PEŁNY"},
      {{"report", "daily", "--date", "2026-12-21"}, "", "daily report of 2026-12-21 printed", "RAPORT DOBOWY"},
      {{"report", "daily"}, "", "daily report printed", "RAPORT DOBOWY"},
      {{"rates", "set", "23", "8", "5", "0", "100"}, "", "rates set: A 23.00% B 8.00% C 5.00% D 0.00% E 100.00%",
       "Stawki PTU"},
      {{"rates"}, "", "E 100.00%", ""},
      {{"clock", "get"}, "", "2026-12-22 10:2", ""},
      {{"clock", "set", "2026-12-23T08:15"}, "", "clock set to 2026-12-23 08:15:00", ""},
      {{"clock", "get"}, "", "2026-12-23 08:1", ""},
      {{"clock", "set", "now"}, "", "clock set to ", ""},
      {{"display", "text", "Dzień dobry"}, "", "shown: Dzień dobry", "[wyświetlacz] Dzień dobry"},
      {{"display", "amount", "7.00"}, "", "shown: 7.00", "[wyświetlacz] 7,00"},
      {{"display", "clear"}, "", "display cleared", "[wyświetlacz]"},
      {{"feed", "3"}, "", "3 lines fed", "\n\n\n"},
      {{"raw", "2#e", "--reply"}, "", "reply \"\\eP2#Z", ""},
      {{"raw", "0#e"}, "", "sent  \"0#e\"", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--device", dfsim.PtyPath()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // args[0] and args[1] are --device and its path, so the command starts at args[2]. The trace
    // reads "cash in", or just "status" for a command of one word.
    SCOPED_TRACE(args[2] + (args.size() > 3 ? " " + args[3] : ""));
    // The paper accumulates over the cases, so its length beforehand marks where this case's print
    // begins. Without that cut the second "RAPORT DOBOWY" case would pass on the first one's
    // report.
    std::string before = dfsim.Paper();
    DfcliRun run = RunDfcli(args, c.input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
    // An empty paper skips the check; it does not verify that nothing was printed.
    if (!c.paper.empty()) {
      std::string printed = dfsim.Paper().substr(before.size());
      EXPECT_NE(printed.find(c.paper), std::string::npos) << printed;
    }
  }
}

TEST(HappyPaths, DescribeNeedsNoPrinter) {
  DfcliRun run = RunDfcli({"describe", "18"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "18: " + std::string(zdf_describe(18)) + "\n");
  // The comparison above would hold for an empty description too, so this one demands a text.
  EXPECT_NE(std::string(zdf_describe(18)), "");
}

TEST(HappyPaths, PortFromTheIniFileNamedByIni) {
  DfsimProcess dfsim({"--tcp", "0", "--ini", "7"});
  // Takes everything from "[COM7]" to the end of the announcement as the INI text. If the section
  // is absent, find gives npos and substr throws, which fails the test.
  std::string section = dfsim.Announcement().substr(dfsim.Announcement().find("[COM7]"));
  TempFile ini("ZORBIKDF.INI", section);
  // The port number has to be the one given to dfsim's --ini, since it selects the section [COM7].
  DfcliRun run = RunDfcli({"--ini", ini.Path(), "--port", "7", "identity"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("DFSIM"), std::string::npos) << run.out;
}

TEST(HappyPaths, VersionAndHelpOfEachCommand) {
  DfcliRun version = RunDfcli({"--version"});
  EXPECT_EQ(version.status, 0);
  // The expected version comes from the library linked into the test, so no number here needs
  // updating with a release.
  EXPECT_NE(version.out.find(zdf_version()), std::string::npos) << version.out;
  struct Case {
    std::vector<std::string> args;
    const char* shown;
  } cases[] = {{{"--help"}, "receipt"},           {{"--help"}, "Exit status"},
               {{"report", "daily", "--help"}, "--date"}, {{"receipt", "--help"}, "FILE"},
               {{"clock", "set", "--help"}, "now"},  {{"raw", "--help"}, "--reply"}};
  // Case holds one expected text, so a command with two of them, like --help, takes two entries.
  for (const Case& c : cases) {
    DfcliRun run = RunDfcli(c.args);
    EXPECT_EQ(run.status, 0) << c.shown;
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace dfcli_test
