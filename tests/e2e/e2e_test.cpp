// The library against the virtual printer dfsim, through the public header
// only: a whole sale, refusals with their numbers and descriptions, and every
// query parsed back into the values dfsim holds.  Each case runs over a pty
// (the serial channel) and over TCP (the remote channel).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "dfsim_process.h"
#include "zorbikdf.h"

namespace {

using dfsim_test::DfsimProcess;

// Plays a till's session against a dfsim process started afresh for each test, once over each kind
// of link. Start launches dfsim, turns the section it announces into a ZORBIKDF.INI, moves into
// that directory and connects. The test then sends commands, asks whether the printer took them,
// and compares the decoded status and the paper with sums worked out by hand. The Df calls take no
// handle, so the open connection is state of the whole process, as is the working directory;
// TearDown gives both back before the next test.
enum class Link { kPty, kTcp };

class EndToEnd : public ::testing::TestWithParam<Link> {
 protected:
  // Starts dfsim with extra options, writes a ZORBIKDF.INI for it as COM5 into
  // dfsim's private directory, works there, and connects.
  void Start(std::vector<std::string> options) {
    // The number has to agree with the [COM5] searched for below and with DfConnect(5).
    options.insert(options.end(), {"--ini", "5"});
    if (GetParam() == Link::kPty) {
      options.push_back("--pty");
    } else {
      // Port 0 lets the system pick a free port, so runs side by side do not collide; the
      // announced section carries the port chosen.
      options.insert(options.end(), {"--tcp", "0"});
    }
    dfsim_ = std::make_unique<DfsimProcess>(options);
    std::string announced = dfsim_->Announcement();
    // If the section is absent, find gives npos and substr throws std::out_of_range, so no file is
    // written from the wrong text.
    std::string ini = announced.substr(announced.find("[COM5]"));
    std::FILE* file = std::fopen((dfsim_->Directory() + "/ZORBIKDF.INI").c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(ini.c_str(), file);
    std::fclose(file);
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // Noted before chdir so that TearDown can go back even when the connection fails; an empty
    // string means the directory was never left.
    previous_ = here;
    // Has to come before DfConnect, which gets only a port number and finds the INI file through
    // the working directory.
    ASSERT_EQ(chdir(dfsim_->Directory().c_str()), 0);
    ASSERT_EQ(DfConnect(5), 1);
  }

  // Runs after a failed Start too, hence the checks. dfsim_ is destroyed only with the fixture, so
  // its directory can still be asked for here.
  void TearDown() override {
    DfDisconnect();
    if (!previous_.empty()) {
      EXPECT_EQ(chdir(previous_.c_str()), 0);
    }
    if (dfsim_) std::remove((dfsim_->Directory() + "/ZORBIKDF.INI").c_str());
  }

  // Room for all that DfFStRqDecode fills in. counter and lastAmount start at -1 so that a 0 read
  // from the printer differs from a field never written.
  struct Status {
    unsigned char listCount = 0, status[8] = {};
    int amounts1[7] = {}, counter = -1, amounts2[8] = {}, lastAmount = -1;
    char finalText[16] = {};
  };
  // A failed query is recorded but does not stop the test: the caller then compares the starting
  // values and fails on those as well.
  Status Decode() {
    Status s;
    EXPECT_EQ(
        DfFStRqDecode(&s.listCount, &s.status[0], &s.status[1], &s.status[2], &s.status[3], &s.status[4], &s.status[5],
                      &s.status[6], &s.status[7], s.amounts1, &s.counter, s.amounts2, &s.lastAmount, s.finalText),
        1);
    return s;
  }

  std::unique_ptr<DfsimProcess> dfsim_;
  std::string previous_;
};

// The sums in grosze: 3 x 115 = 345 at rate A, 229 at B, and 700 - 50 = 650 at A make 1224; the
// receipt's discount of 100 leaves 1124, and 2000 paid gives 876 change. dfsim checks such sums
// itself, so changing one figure means changing those that follow from it.
TEST_P(EndToEnd, AWholeSale) {
  ASSERT_NO_FATAL_FAILURE(Start({"--clock", "2026-12-22T10:20:00"}));
  EXPECT_EQ(DfLogin(1, "ANNA", "0001"), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsHdr(3, 1, "ZAM\xD3WIENIE 17", nullptr, nullptr), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  // Amounts whose binary product by 100 falls short of the hundredths: 1.15, 2.29.
  EXPECT_EQ(DfTrsLnSmp(1, "HERBATA", "3", 'A', 115, 345), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsLnSmp(2, "MLEKO", "1", 'B', 229, 229), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsLnExt(3, 1, "CHLEB \xAFYTNI", "2", 'A', 350, 700, 50), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  EXPECT_EQ(DfTrsExitOkFull(1, 1, 0, 1, 0, "KASA 1", "DZI\xCAKUJEMY", nullptr, nullptr, 2000, 1124, 100), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);

  Status s = Decode();
  EXPECT_EQ(s.listCount, 4);
  EXPECT_EQ(std::vector<int>(s.amounts1, s.amounts1 + 4), (std::vector<int>{2300, 800, 500, 0}));
  EXPECT_EQ(s.counter, 1);
  // The receipt's discount of 1.00 shared in proportion, 0.8129 and 0.1871 of it:
  // A 9.95 - 0.81 = 9.14, B 2.29 - 0.19 = 2.10.
  EXPECT_EQ(std::vector<int>(s.amounts2, s.amounts2 + 5), (std::vector<int>{914, 210, 0, 0, 1124}));
  EXPECT_EQ(s.lastAmount, 1124);
  EXPECT_STREQ(s.finalText, "ZDF00000001");
  EXPECT_EQ(s.status[0], 0);  // no receipt open
  EXPECT_EQ(s.status[3], 1);  // a cashier logged in

  // The texts were sent as Windows-1250 bytes, while the lines below are compared as UTF-8, so a
  // match also shows that the Polish letters came through.
  std::string paper = dfsim_->Paper();
  for (const char* line : {"            ZAMÓWIENIE 17\n", "CHLEB ŻYTNI\n", "  2 x 3,50                        7,00 A\n",
                           "Rabat                              -1,00\n", "SUMA PLN                           11,24\n",
                           "Gotówka                            20,00\n", "Reszta                              8,76\n",
                           "DZIĘKUJEMY\n", "Kasjer                              ANNA\n"}) {
    EXPECT_NE(paper.find(line), std::string::npos) << line << "\n" << paper;
  }
}

// The cases form one session and cannot be reordered: the first two need no receipt open, the
// header opens one, and a refused item or closing leaves it open for the next case. Only the 700
// item counts, so 699 is a wrong total and a payment of 600 is too small.
TEST_P(EndToEnd, RefusedCommandsTellTheirNumberAndDescription) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  struct Case {
    const char* what;
    // Lambdas without captures fit a plain function pointer; they need no state because the
    // library keeps the connection.
    int (*send)();
    // The number DfErNRq must give, or -1 when the printer must accept the command.
    int error;
    // The literals are split after some escapes because a following letter such as c or d would be
    // read as another hex digit.
    const char* description;  // Windows-1250, or null to skip
  } cases[] = {
      {"line outside a receipt", [] { return DfTrsLnSmp(1, "CHLEB", "1", 'A', 100, 100); }, 21,
       "Sekwencja odebrana przez drukark\xEA przy wy\xB3\xB9"
       "czonym trybie transakcji"},
      {"closing outside a receipt", [] { return DfTrsExitOkStd(1, "K1", 1000, 700); }, 29,
       "\xAF\xB9"
       "danie pozytywnego zako\xF1"
       "czenia nieaktywnego trybu transakcji"},
      {"header", [] { return DfTrsHdr(0, 0, nullptr, nullptr, nullptr); }, -1, nullptr},
      {"sale at an undefined rate", [] { return DfTrsLnSmp(1, "CHLEB", "1", 'F', 100, 100); }, 18, nullptr},
      {"quantity x price not the gross", [] { return DfTrsLnSmp(1, "CHLEB", "2", 'A', 350, 701); }, 20,
       "B\xB3\xB9"
       "d warto\x9C"
       "ci BRUTTO albo RABAT lub b\xB3\xB9"
       "d niespe\xB3"
       "nienia warunku: ilo\x9C\xE6"
       " x cena = warto\x9C\xE6"
       ", albo uwzgl\xEA"
       "dnienie rabatu prowadzi do ujemnego wyniku"},
      {"item", [] { return DfTrsLnSmp(1, "CHLEB", "2", 'A', 350, 700); }, -1, nullptr},
      {"total not the sum", [] { return DfTrsExitOkStd(1, "K1", 1000, 699); }, 27, nullptr},
      {"payment below the total", [] { return DfTrsExitOkStd(1, "K1", 600, 700); }, 26,
       "B\xB3\xB9"
       "d kwoty WPLATA"},
      {"closing", [] { return DfTrsExitOkStd(1, "K1", 700, 700); }, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The call returns 1 for refused commands too; the printer's verdict comes only from
    // DfLastCmdOk.
    ASSERT_EQ(c.send(), 1);
    if (c.error < 0) {
      EXPECT_EQ(DfLastCmdOk(), 1);
      continue;
    }
    EXPECT_EQ(DfLastCmdOk(), 0);
    EXPECT_EQ(DfErNRq(), c.error);
    char description[142] = {};
    char lastError[256] = {};
    // Asks for the number a second time, so reading it once must not have cleared it.
    EXPECT_EQ(DfErrorDescription(DfErNRq(), description, lastError), 1);
    EXPECT_STREQ(lastError, "Error executing last command. . .");
    if (c.description != nullptr) {
      EXPECT_STREQ(description, c.description);
    }
  }
  EXPECT_EQ(dfsim_->Paper().find("SUMA PLN                            7,00\n") != std::string::npos, true);
}

// The option holds the error number and how many commands pass first: 9,1 lets one through and
// refuses the second with error 9. The refusal happens once, so the same header succeeds when sent
// again.
TEST_P(EndToEnd, AForcedRefusalReachesTheApplication) {
  // The connection's own cancel goes through; the application's first command is refused.
  ASSERT_NO_FATAL_FAILURE(Start({"--refuse-next", "9,1"}));
  EXPECT_EQ(DfTrsHdr(0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(DfLastCmdOk(), 0);
  EXPECT_EQ(DfErNRq(), 9);
  char description[142] = {};
  char lastError[256] = {};
  DfErrorDescription(9, description, lastError);
  EXPECT_STREQ(description,
               "B\xB3\xB9"
               "d operacji I/O");
  EXPECT_EQ(DfTrsHdr(0, 0, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
}

TEST_P(EndToEnd, EveryQueryReadsBackWhatThePrinterHolds) {
  ASSERT_NO_FATAL_FAILURE(
      Start({"--clock", "2026-12-22T10:20:00", "--identity", "DFSIM-E2E/3.1", "--unique", "XYZ98765432"}));
  // sec starts at 99 so that the expected 0 must have been written by the call.
  unsigned short y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 99;
  ASSERT_EQ(DfSendCk(&y, &mo, &d, &h, &mi, &sec), 1);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, sec}), (std::vector<int>{2026, 12, 22, 10, 20, 0}));
  ASSERT_EQ(DfSetCk(2004, 7, 15, 9, 5, 0), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  ASSERT_EQ(DfSendCk(&y, &mo, &d, &h, &mi, &sec), 1);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, sec}), (std::vector<int>{2004, 7, 15, 9, 5, 0}));

  char identity1[124] = {}, identity2[124] = {};
  ASSERT_EQ(DfIdRq(identity1, identity2), 1);
  // The one identity text is split at its slash into type and version.
  EXPECT_STREQ(identity1, "DFSIM-E2E");
  EXPECT_STREQ(identity2, "3.1");

  const unsigned int rates[] = {2300, 529, 800};
  ASSERT_EQ(DfSetPTU(3, rates), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  ASSERT_EQ(DfIncCsh(1, 1015), 1);
  EXPECT_EQ(DfLastCmdOk(), 1);
  Status s = Decode();
  EXPECT_EQ(s.listCount, 3);
  EXPECT_EQ(std::vector<int>(s.amounts1, s.amounts1 + 3), (std::vector<int>{2300, 529, 800}));
  EXPECT_EQ(std::vector<int>(s.amounts2, s.amounts2 + 4), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(s.counter, 0);
  // With no receipt printed, the last amount is the cash just paid in.
  EXPECT_EQ(s.lastAmount, 1015);
  EXPECT_STREQ(s.finalText, "XYZ98765432");
  // These follow the clock set above, with the year as two digits: 2004 reads back as 4.
  EXPECT_EQ((std::vector<int>{s.status[4], s.status[5], s.status[6]}), (std::vector<int>{4, 7, 15}));  // the date

  EXPECT_EQ(DfENQ(), 0x04);
  EXPECT_EQ(DfDLE(), 0x71);
  EXPECT_EQ(DfErNRq(), 0);

  unsigned char mode = 1, char1 = 9, char2 = 9;
  EXPECT_EQ(DfSErMExt(&mode, &char1, &char2), 1);  // modes 0 and 1 have no reply
  // The call returns 1 even without a reply, so a caller has to look for 255 in mode to tell the
  // two apart.
  EXPECT_EQ((std::vector<int>{mode, char1, char2}), (std::vector<int>{255, 0, 0}));
  // Set anew because the call above overwrote it with 255.
  mode = 2;
  EXPECT_EQ(DfSErMExt(&mode, &char1, &char2), 1);
  EXPECT_EQ((std::vector<int>{mode, char1, char2}), (std::vector<int>{2, '0', '1'}));
  // In mode 2 a refused command is reported unasked; DfSErSts reads that report.
  ASSERT_EQ(DfTrsLnSmp(1, "CHLEB", "1", 'A', 100, 100), 1);
  unsigned char number = 0;
  // There is a report to read only because mode 2 was set before the refusal. 21 is the number for
  // a line outside a receipt, and the other two values are characters, not numbers.
  EXPECT_EQ(DfSErSts(&number, &char1, &char2), 1);
  EXPECT_EQ((std::vector<int>{number, char1, char2}), (std::vector<int>{21, '0', '0'}));
}

INSTANTIATE_TEST_SUITE_P(Links, EndToEnd, ::testing::Values(Link::kPty, Link::kTcp),
                         [](const ::testing::TestParamInfo<Link>& link) {
                           // Names the runs Pty and Tcp in place of bare indexes; googletest
                           // allows only letters, digits and underscores here.
                           return link.param == Link::kPty ? std::string("Pty") : std::string("Tcp");
                         });

}  // namespace
