// Bad input: exit status 2, a message naming what was wrong, and not one byte
// to the printer (dfsim records every byte it reads).
#include <gtest/gtest.h>

#include "dfcli_process.h"
#include "dfsim_process.h"

namespace dfcli_test {
namespace {

using dfsim_test::DfsimProcess;

const char kItem[] = R"({"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.50"})";

std::string ReceiptWith(const std::string& items, const std::string& rest = "") {
  return "{\"items\": [" + items + "]" + rest + "}";
}

TEST(Validation, NothingReachesThePrinter) {
  DfsimProcess dfsim({"--pty"});
  const std::string pty = dfsim.PtyPath();
  struct Case {
    std::vector<std::string> args;
    std::string input;  // standard input
    std::string message;
  } cases[] = {
      {{"receipt", "-"}, "{\n  \"items\": [\n    {\"name\": \"A\",, }\n", "-: line 3, column 18: malformed JSON"},
      {{"receipt", "-"}, ReceiptWith(R"({"name": "CHLEB", "quantity": "2", "rate": "A", "price": "3.505"})"),
       "-: items[0].price: \"3.505\" is not an amount in złoty with at most two decimals"},
      {{"receipt", "-"}, ReceiptWith(R"({"name": "CHLEB", "quantity": "2", "rate": "H", "price": "3.50"})"),
       "-: items[0].rate: \"H\" is not a tax-rate letter A to G"},
      {{"receipt", "-"}, ReceiptWith(R"({"name": "BAŁWAN ☃", "quantity": "2", "rate": "A", "price": "3.50"})"),
       "-: items[0].name: character U+2603 (\"☃\") at character 8 is not in the printer's code page"},
      {{"receipt", "-"}, ReceiptWith(kItem, ", \"cashier\": \"" + std::string(29, 'K') + "\""),
       "-: cashier: 29 characters, the printer's field holds at most 28"},
      {{"receipt", "-"}, ReceiptWith(kItem, ", \"payment\": \"5.00\""), "-: payment: 5.00 does not cover the total 7.00"},
      {{"receipt", "/nonexistent/receipt.json"}, "", "/nonexistent/receipt.json: cannot be read"},
      {{"report", "lines"}, "Kasa 1\t100.00\nKasa ☃\t1\n", "-: line 2: character U+2603"},
      {{"report", "daily", "--date", "2026-02-30"}, "", "--date: \"2026-02-30\" is not a date YYYY-MM-DD"},
      {{"report", "periodic", "2026-12-21", "2026-12-01"}, "", "FROM: 2026-12-21 is after TO 2026-12-01"},
      {{"report", "shift", "NOCNA-ZMIANA", "JAN"}, "", "SHIFT: 12 characters, the printer's field holds at most 8"},
      {{"cash", "in", "1.234"}, "", "AMOUNT: \"1.234\" is not an amount"},
      {{"cash", "out", "-5"}, "", "AMOUNT: \"-5\" is not an amount"},
      {{"cash", "in", "5", "--number", "256"}, "", "--number"},
      {{"cashier", "login", std::string(33, 'J')}, "", "NAME: 33 characters, the printer's field holds at most 32"},
      {{"cashier", "login", "JAN", "--code", "123456789"}, "", "--code: 9 characters"},
      {{"clock", "set", "2026-12-22 25:00"}, "", "TIME: \"2026-12-22 25:00\" is not \"now\" or a time"},
      {{"display", "text", std::string(249, 'x')}, "", "TEXT: 249 characters, the printer's field holds at most 248"},
      {{"display", "text", "Ж"}, "", "TEXT: character U+0416"},
      {{"display", "amount", "7,00"}, "", "AMOUNT: \"7,00\" is not an amount"},
      {{"feed", "300"}, "", "LINES"},
      {{"rates", "set", "23", "8", "5", "0", "1", "2", "3", "4"}, "", "PERCENT: 8 rates, at most 7"},
      {{"rates", "set", "23", "101"}, "", "rate B: \"101\" is not a percentage 0 to 100"},
      {{"raw", "#v\\q"}, "", "PAYLOAD: \"\\q\" at character 3 is not one of the escapes"},
      {{"raw", std::string(257, 'x')}, "", "PAYLOAD: 257 characters, a frame carries at most 256"},
      {{"describe", "256"}, "", "N"},
      {{"frobnicate"}, "", "unknown command \"frobnicate\" for dfcli: one of status, identity, receipt"},
      {{"report"}, "", "dfcli report needs a command: one of daily, periodic, shift, lines"},
      {{"--tcp", "127.0.0.1", "status"}, "", "--tcp: \"127.0.0.1\" is not HOST:PORT"},
      {{"--port", "0", "status"}, "", "--port: \"0\" is not a COM number 1 to 255"},
      {{"--ini", "/nonexistent/ZORBIKDF.INI", "--port", "1", "status"}, "", "--ini: /nonexistent/ZORBIKDF.INI cannot be read"},
      {{"--device", pty, "--device", pty, "receipt", DFCLI_EXAMPLES "/receipt.json"}, "",
       "receipt goes to one printer at a time; 2 were given"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    bool placed = false;
    for (const std::string& a : args) placed = placed || a == "--device" || a == "--tcp" || a == "--port";
    if (!placed) args.insert(args.begin(), {"--device", pty});
    SCOPED_TRACE(c.message);
    DfcliRun run = RunDfcli(args, c.input);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(dfsim_test::Hex(dfsim.Received()), "");
  EXPECT_EQ(dfsim.Paper(), "");
}

TEST(Validation, NoPrinterGiven) {
  DfcliRun run = RunDfcli({"status"});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("no printer given: use --port N, --device PATH or --tcp HOST:PORT"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace dfcli_test
