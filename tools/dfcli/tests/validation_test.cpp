// Bad input: exit status 2, the whole message naming what was wrong, once,
// in dfcli's words (CLI11's included), and not one byte to the printer
// (dfsim records every byte it reads).
#include <gtest/gtest.h>

#include "dfcli_process.h"
#include "dfsim_process.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

// Runs dfcli once for each row of a table of bad calls and compares the exit status and both
// output streams in full. All rows share one simulator, whose record of received bytes is examined
// after the last run. Rows that read a receipt from standard input build it with ReceiptWith,
// mostly around kItem, a valid item worth 2 x 3.50 = 7.00; that is why a total of 6.00 or a
// payment of 5.00 is refused.
const char kItem[] = R"({"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50"})";

// rest is added after the items array unchanged and so starts with its own comma. Two results
// joined inside [ ] make a batch, where a fault in the second receipt is reported under /1.
std::string ReceiptWith(const std::string& items, const std::string& rest = "") {
  return "{\"items\": [" + items + "]" + rest + "}";
}

TEST(Validation, NothingReachesThePrinter) {
  DfsimProcess dfsim({"--pty"});
  const std::string pty = dfsim.PtyPath();
  struct Case {
    // The arguments without a printer, unless the printer options are themselves part of the case;
    // the loop adds one where none is given.
    std::vector<std::string> args;
    // Messages about this text start with "-", the name for standard input, both for "receipt -"
    // and for "report lines" with no file.
    std::string input;  // standard input
    // The complete message except for the "dfcli: " in front and the newline behind, which the
    // loop adds. Positions count characters from 1: in "BAŁWAN ☃" the snowman is character 8,
    // although it starts at byte 9.
    std::string message;
  } cases[] = {
      {{"receipt", "-"}, "{\n  \"items\": [\n    {\"name\": \"A\",, }\n",
       "-: line 3, column 18: malformed JSON: syntax error while parsing object key - unexpected ','; expected string "
       "literal"},
      {{"receipt", "-"}, ReceiptWith(R"({"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.505"})"),
       "-: /items/0/price: \"3.505\" is not an amount in złoty with at most two decimals, 0 to 21474836.47 (such as "
       "\"3.50\")"},
      {{"receipt", "-"}, "[" + ReceiptWith(kItem) + ", " +
                             ReceiptWith(R"({"name": "CHLEB", "quantity": "2", "rate": "H", "price": "3.50"})") + "]",
       "-: /1/items/0/rate: \"H\" is not a tax-rate letter A to G"},
      {{"receipt", "-"}, ReceiptWith(R"({"name": "BAŁWAN ☃", "quantity": "2", "rate": "A", "price": "3.50"})"),
       "-: /items/0/name: the character '☃' (U+2603) at character 8 has no Windows-1250 byte"},
      {{"receipt", "-"}, ReceiptWith(kItem, ", \"cashier\": \"" + std::string(29, 'K') + "\""),
       "-: /cashier: 29 characters, at most 28"},
      {{"receipt", "-"}, ReceiptWith(kItem, ", \"total\": \"6.00\""), "-: /total: 6.00, but the items come to 7.00"},
      {{"receipt", "-"}, ReceiptWith(kItem, ", \"payment\": \"5.00\""), "-: /payment: 5.00 does not cover the total 7.00"},
      {{"receipt", "/nonexistent/receipt.json"}, "", "/nonexistent/receipt.json: cannot be read: No such file or directory"},
      {{"receipt", "-", "--key", "K"}, ReceiptWith(kItem),
       "--key: needs --journal FILE, the journal that remembers the key"},
      {{"report", "lines"}, "Kasa 1\t100.00\nKasa ☃\t1\n",
       "-: line 2: the character '☃' (U+2603) at character 6 has no Windows-1250 byte"},
      {{"report", "lines", "/nonexistent/lines.txt"}, "", "/nonexistent/lines.txt: cannot be read: No such file or directory"},
      {{"report", "daily", "--date", "2026-02-30"}, "", "--date: \"2026-02-30\" is not a date YYYY-MM-DD of the years 2000 to 2099"},
      {{"report", "daily", "--date"}, "", "--date: needs a value"},
      {{"report", "periodic", "2026-12-21", "2026-12-01"}, "", "FROM: 2026-12-21 is after TO 2026-12-01"},
      {{"report", "shift", "NOCNA-ZMIANA", "JAN"}, "", "SHIFT: 12 characters, at most 8"},
      {{"cash", "in", "1.234"}, "", "AMOUNT: \"1.234\" is not an amount in złoty with at most two decimals, 0 to 21474836.47 (such as \"3.50\")"},
      {{"cash", "in", "5", "--number", "256"}, "", "--number: \"256\" is not a whole number 0 to 255"},
      {{"cashier", "login", std::string(33, 'J')}, "", "NAME: 33 characters, at most 32"},
      {{"cashier", "login", "JAN", "--code", "123456789"}, "", "--code: 9 characters, at most 8"},
      {{"clock", "set", "2026-12-22 25:00"}, "",
       "TIME: \"2026-12-22 25:00\" is not \"now\" or a time YYYY-MM-DDTHH:MM[:SS] of the years 2000 to 2099"},
      {{"display", "text", std::string(249, 'x')}, "", "TEXT: 249 characters, at most 248"},
      {{"display", "text", "Ж"}, "", "TEXT: the character 'Ж' (U+0416) at character 1 has no Windows-1250 byte"},
      {{"display", "text", "--type", "3", "x"}, "", "--type: \"3\" is not one of 2, 5"},
      {{"feed", "300"}, "", "LINES: \"300\" is not a whole number 0 to 255"},
      {{"rates", "set", "23", "8", "5", "0", "1", "2", "3", "4"}, "", "PERCENT: 8 rates, at most 7 (A to G)"},
      {{"rates", "set", "23", "101"}, "", "rate B: \"101\" is not a percentage 0 to 100 with at most two decimals"},
      {{"raw", "#v\\q"}, "", "PAYLOAD: \"\\q\" at character 3 is not one of the escapes \\r \\n \\t \\\\"},
      {{"raw", "#v\x1b"}, "", "PAYLOAD: the control character U+001B at character 3 is not allowed in this field"},
      {{"raw", std::string(257, 'x')}, "", "PAYLOAD: 257 characters, at most 256"},
      {{"describe", "256"}, "", "N: \"256\" is not a whole number 0 to 255"},
      {{"frobnicate"}, "",
       "\"frobnicate\" is not a command: one of status, identity, receipt, cancel, journal, report, cash, cashier, "
       "clock, display, feed, rates, describe, raw"},
      {{}, "",
       "no command given: one of status, identity, receipt, cancel, journal, report, cash, cashier, clock, display, "
       "feed, rates, describe, raw"},
      {{"report"}, "", "report: no command given: one of daily, periodic, shift, lines"},
      {{"status", "extra"}, "", "status: \"extra\" was not expected (dfcli status --help)"},
      {{"status", "--bogus"}, "", "status: no option --bogus (dfcli status --help lists them)"},
      {{"journal", "show"}, "", "journal show: KEY: missing (dfcli journal show --help)"},
      {{"journal", "resolve", "K", "maybe"}, "", "VERDICT: \"maybe\" is not one of printed, not-printed"},
      {{"--read-timeout", "soon", "status"}, "", "--read-timeout: \"soon\" is not a whole number"},
      {{"--journal", "x.db", "status"}, "", "--journal: status keeps no journal (receipt --key and the journal commands do)"},
      {{"--tcp", "127.0.0.1", "status"}, "", "--tcp: \"127.0.0.1\" is not HOST:PORT with a port 1 to 65535"},
      {{"--port", "0", "status"}, "", "--port: \"0\" is not a COM number 1 to 255"},
      {{"--ini", "/nonexistent/ZORBIKDF.INI", "--port", "1", "status"}, "",
       "--ini: /nonexistent/ZORBIKDF.INI: cannot be read: No such file or directory"},
      {{"--device", pty, "--device", pty, "receipt", DFCLI_EXAMPLES "/receipt.json"}, "",
       "receipt goes to one printer at a time; 2 were given"},
  };
  for (const Case& c : cases) {
    // A copy, because c is const and a printer may have to be put in front.
    std::vector<std::string> args = c.args;
    bool placed = false;
    // Looks for a printer option among the case's own arguments. The case with --device twice
    // depends on this: one more would turn its "2 were given" into 3. The bad --tcp and --port
    // values likewise have to stand alone.
    for (const std::string& a : args) placed = placed || a == "--device" || a == "--tcp" || a == "--port";
    // Goes in front of the command, as an option of dfcli itself. The case with no arguments at
    // all becomes just --device and the path, so it is refused for the missing command and not for
    // a missing printer.
    if (!placed) args.insert(args.begin(), {"--device", pty});
    // The checks below do not stop the loop, so this label tells which case a failure belongs to.
    SCOPED_TRACE(c.message);
    DfcliRun run = RunDfcli(args, c.input);
    EXPECT_EQ(run.status, 2) << run.err;
    // Equality, not a search: a second line, a usage text or a repeated message would fail the
    // case.
    EXPECT_EQ(run.err, "dfcli: " + c.message + "\n");
    // Nothing may appear on standard output either, since a script reading it would take it for a
    // result.
    EXPECT_EQ(run.out, "");
  }
  // Stronger than finding no command: trace_test.cpp asserts that merely opening a handle sends
  // bytes, so an empty record means that no run got as far as opening this printer. Hex keeps a
  // failure readable, as the bytes may be control characters.
  EXPECT_EQ(dfsim_test::Hex(dfsim.Received()), "");
  EXPECT_EQ(dfsim.Paper(), "");
}

TEST(Validation, NoPrinterGiven) {
  // Kept out of the table because the loop there would add --device to these arguments. No
  // simulator is needed, as the call is refused before there is a printer to talk to.
  DfcliRun run = RunDfcli({"status"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "dfcli: no printer given: use --port N, --device PATH or --tcp HOST:PORT\n");
}

}  // namespace
}  // namespace dfcli_test
