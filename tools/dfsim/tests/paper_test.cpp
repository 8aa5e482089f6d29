// The virtual paper: receipts laid out as printed, texts turned into UTF-8.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "dfsim_process.h"

namespace dfsim_test {
namespace {

// The paper is flushed after every command; a query makes sure the commands
// before it have been handled.
std::string PaperAfter(DfsimProcess& dfsim, RawLink& link) {
  // Only the high half is checked, because the low bits differ after a refused command (0x60
  // against 0x64) and some tests send one on purpose. The answer must arrive before the file is
  // read, or the last lines could be missing.
  EXPECT_EQ(link.Enq() & 0xF0, 0x60);
  return dfsim.Paper();
}

// Checks the whole paper, byte for byte. BREAD is 2 x 3.50 = 7.00 and BUTTER 0.5 x 5.00 - 0.50 =
// 2.00, so the total is 9.00 and 10.00 in cash leaves 1.00. The tax is contained in the price:
// 7.00 x 23/123 = 1.31 and 2.00 x 8/108 = 0.15, together 1.46.
TEST(Paper, AReceiptAsPrinted) {
  // The fixed clock makes the printed date predictable, and '|' separates the header's two lines.
  DfsimProcess dfsim({"--tcp", "0", "--clock", "2026-12-22T10:20:00", "--header", "SKLEP U ZORBIKA|UL. TESTOWA 1"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(Frame("1#pANNA\r0001\r"));
  link.Write(Frame("0;1$hZAM. 17\r"));
  link.Write(Frame("1$lBREAD\r2\rA/3.50/7/"));
  link.Write(Frame("1$lBAD\r2\rA/3.50/8/"));  // refused: prints nothing
  link.Write(Frame("1;1$lBUTTER\r0.5\rB/5/2.50/0.50/"));
  link.Write(Frame("1;1;1;0$eK1\rDZIEKUJEMY\r10/9/"));
  std::string paper = PaperAfter(dfsim, link);
  const char* expected =
      "Logowanie kasjera              ANNA 0001\n"
      "========================================\n"
      "            SKLEP U ZORBIKA\n"
      "             UL. TESTOWA 1\n"
      "2026-12-22 10:20                    nr 1\n"
      "          PARAGON NIEFISKALNY\n"
      "                ZAM. 17\n"
      "----------------------------------------\n"
      "BREAD\n"
      "  2 x 3,50                        7,00 A\n"
      "BUTTER\n"
      "  0.5 x 5,00                      2,50 B\n"
      "  rabat                          -0,50 B\n"
      "----------------------------------------\n"
      "Sprzedaż opodatk. A                 7,00\n"
      "Kwota PTU A 23%                     1,31\n"
      "Sprzedaż opodatk. B                 2,00\n"
      "Kwota PTU B 8%                      0,15\n"
      "Suma PTU                            1,46\n"
      "SUMA PLN                            9,00\n"
      "----------------------------------------\n"
      "Gotówka                            10,00\n"
      "Reszta                              1,00\n"
      "DZIEKUJEMY\n"
      "Kod                                   K1\n"
      "Kasjer                              ANNA\n"
      "              NIEFISKALNY\n"
      "========================================\n"
      "\n";
  EXPECT_EQ(paper, expected);
}

// The discount of 4.00 on 40.00 is split by turnover: rate A bears 30/40 of it, 3.00, leaving
// 27.00, and rate B bears 1.00, leaving 9.00.
TEST(Paper, ReceiptDiscountIsSharedAmongTheRates) {
  DfsimProcess dfsim({"--tcp", "0"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  link.Write(Frame("0$h"));
  link.Write(Frame("1$lA\r1\rA/30/30/"));
  link.Write(Frame("1$lB\r1\rB/10/10/"));
  // The closing amounts are 50 paid, 36 total and 4 discount; the total is already net, 30 + 10 -
  // 4.
  link.Write(Frame("1;1;0;0;1;0$eK1\r50/36/4/"));
  std::string paper = PaperAfter(dfsim, link);
  EXPECT_NE(paper.find("Rabat                              -4,00\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("Sprzedaż opodatk. A                27,00\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("Sprzedaż opodatk. B                 9,00\n"), std::string::npos) << paper;
  // The daily report must add up the discounted sales, 36.00, not the 40.00 of the lines.
  link.Write(Frame("0#r"));
  paper = PaperAfter(dfsim, link);
  EXPECT_NE(paper.find("Sprzedaż razem                     36,00\n"), std::string::npos) << paper;
}

TEST(Paper, PolishLettersInEitherCodePage) {
  // One expected text serves both cases: the same 18 letters arrive as different bytes in each
  // code page and must print alike.
  const std::string utf8 = "ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż";
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string name;
  } cases[] = {
      {"Windows-1250", {}, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF \xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
      {"Mazovia", {"--mazovia"}, "\x8F\x95\x90\x9C\xA5\xA3\x98\xA0\xA1 \x86\x8D\x91\x92\xA4\xA2\x9E\xA6\xA7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> options = {"--tcp", "0"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    // The code page is a start option, so each case needs its own process.
    DfsimProcess dfsim(options);
    RawLink link = RawLink::Tcp(dfsim.TcpPort());
    link.Write(Frame("0$h"));
    link.Write(Frame("1$l" + c.name + "\r1\rA/1/1/"));
    // The newlines on both sides require the name to stand alone on its line, with nothing lost or
    // added around it.
    EXPECT_NE(PaperAfter(dfsim, link).find("\n" + utf8 + "\n"), std::string::npos);
  }
}

// Amounts sent with a point are printed with a comma, and the cash in the drawer must be 100.00 -
// 40.50 = 59.50.
TEST(Paper, DisplayCashAndReports) {
  DfsimProcess dfsim({"--tcp", "0", "--clock", "2026-12-22T10:20:00"});
  RawLink link = RawLink::Tcp(dfsim.TcpPort());
  // The display text goes without a check sum, and its \x8C is Ś in Windows-1250, the default code
  // page.
  link.Write(BareFrame("2$dDZI\x8C KUPUJEMY"));
  link.Write(Frame("6$d12.34/"));
  link.Write(Frame("1#i100/"));
  link.Write(Frame("1#d40.50/"));
  // Three frames in one write: the reader has to separate them itself.
  link.Write(Frame("0#b") + Frame("1#bLINIA\rJEDEN/") + Frame("2#b"));
  link.Write(Frame("0#r"));
  std::string paper = PaperAfter(dfsim, link);
  for (const char* line :
       {"[wyświetlacz] DZIŚ KUPUJEMY\n", "[wyświetlacz] 12,34\n", "Wpłata do kasy                    100,00\n",
        "Wypłata z kasy                     40,50\n", "Stan kasy                          59,50\n",
        "LINIA                              JEDEN\n", "             RAPORT DOBOWY\n", "               2026-12-22\n"}) {
    // Each line is searched for on its own, so their order on the paper is not checked; a failure
    // prints the whole paper.
    EXPECT_NE(paper.find(line), std::string::npos) << line << "\n" << paper;
  }
}

}  // namespace
}  // namespace dfsim_test
