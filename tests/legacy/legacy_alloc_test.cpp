// The legacy face allocates nothing on the heap per call: every export, run
// over a real link to a scripted printer (a pty and a TCP connection on
// 127.0.0.1), is counted by the interposed allocator while it runs.  Each call
// must also give its ordinary result, so that a call cut short by a broken
// link cannot pass for one that allocates nothing.  Under AddressSanitizer,
// which owns malloc and operator new, an allocator of the program's own
// would take them from under it; there the same count comes from the
// sanitizer allocator's hook (counting_allocator_sanitizer.cpp), so this test
// runs in the sanitizer build too.  Under valgrind, which puts its own
// allocator in place of every one in the process, this program's included,
// nothing can be counted: there the tests skip, saying so.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define ZDF_UNDER_VALGRIND (RUNNING_ON_VALGRIND != 0)
#else
#define ZDF_UNDER_VALGRIND false
#endif

#include "counting_allocator.h"
#include "support/pty_printer.h"
#include "support/tcp_peer.h"
#include "zorbikdf.h"

namespace {

using zdf_test::PtyPrinter;
using zdf_test::TcpPeer;
using zdf_test::TempConfigDir;

constexpr int kPort = 5;

constexpr const char* kValgrindSkip = "valgrind replaces the allocator that counts";

const std::string kEnq = "\x05";
const std::string kDle = "\x10";
const std::string kStatusQuery = "\x1BP0#s\x1B\\";
const std::string kClockQuery = "\x1BP#c\x1B\\";
const std::string kIdentityQuery = "\x1BP#v\x1B\\";
const std::string kErrorNumberQuery = "\x1BP0#n\x1B\\";
// Replies as the virtual printer gives them.
const std::string kStatusReply =
    "\x1BP0#X0;0;0;1;0;26;12;22;0/23.00/8.00/5.00/0.00/3/1.15/2.29/0.00/0.00/3.44/20.00/ZDF00000001\r\x1B\\";
const std::string kClockReply = "\x1BP1#C26;12;22;10;20;3A\x1B\\";
const std::string kIdentityReply = "\x1BP1#VDFSIM/1.0\x1B\\";
const std::string kErrorNumberReply = "\x1BP1#N21/BC\x1B\\";
const std::string kModeReply = "\x1BP2#Z01C5\x1B\\";
const std::string kRefusalReport = "\x1BP21#Z00C4\x1B\\";

enum class Link { kPty, kTcp };

// One call of the legacy face and what it returns on each link (the serial
// buffer controls return 0 on TCP).  request/reply script the printer's answer
// to a query; unasked is sent before the call, as a printer reports a refusal.
struct Case {
  const char* what;
  std::function<int()> call;
  int onPty;
  int onTcp;
  std::string request = "";
  std::string reply = "";
  std::string unasked = "";
};

class LegacyAllocations : public ::testing::TestWithParam<Link> {
 protected:
  void SetUp() override {
    if (ZDF_UNDER_VALGRIND) GTEST_SKIP() << kValgrindSkip;
    if (GetParam() == Link::kPty) {
      pty_ = std::make_unique<PtyPrinter>();
      dir_ = std::make_unique<TempConfigDir>(zdf_test::DeviceSection(kPort, pty_->SlavePath()));
    } else {
      tcp_ = std::make_unique<TcpPeer>();
      dir_ = std::make_unique<TempConfigDir>("[COM5]\nRemote=1\nRemComHost=127.0.0.1\nRemComTCPPort=" +
                                             std::to_string(tcp_->Port()) + "\nRemRdTimeout=2000\n");
    }
    Answer(kStatusQuery, kStatusReply);
    ASSERT_EQ(DfConnect(kPort), 1);
    if (GetParam() == Link::kPty) {
      ASSERT_EQ(DfSetRTimeouts(2000, 0), 1);
    }
  }
  void TearDown() override { DfDisconnect(); }

  void Answer(const std::string& request, const std::string& reply) {
    if (pty_) pty_->Answer(request, reply);
    if (tcp_) tcp_->Answer(request, reply);
  }
  void Send(const std::string& bytes) {
    if (pty_) pty_->Send(bytes);
    if (tcp_) tcp_->Send(bytes);
  }

  // Runs each call armed; a call that allocates, or that does not give its
  // ordinary result, is named.
  void ExpectNoAllocations(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      if (!c.request.empty()) Answer(c.request, c.reply);
      if (!c.unasked.empty()) Send(c.unasked);
      zdf_alloc::Arm();
      const int result = c.call();
      const unsigned long allocations = zdf_alloc::Disarm();
      EXPECT_EQ(allocations, 0u) << c.what;
      EXPECT_EQ(result, GetParam() == Link::kPty ? c.onPty : c.onTcp) << c.what;
    }
  }

  std::unique_ptr<PtyPrinter> pty_;
  std::unique_ptr<TcpPeer> tcp_;
  std::unique_ptr<TempConfigDir> dir_;
};

TEST_P(LegacyAllocations, CommandsClosingsAndCardSlips) {
  const char* card[10] = {"KASA1", "0001", "VISA", "1234", "12/29", "ANNA", "000123", "APPROVED", "X", "Y"};
  ExpectNoAllocations({
      {"DfTrsHdr", [] { return DfTrsHdr(0, 3, "ZAM\xD3WIENIE 17", "STOLIK 4", "KELNER 2"); }, 1, 1},
      {"DfTrsLnSmp", [] { return DfTrsLnSmp(1, "CHLEB \xAFYTNI", "2", 'A', 350, 700); }, 1, 1},
      {"DfTrsLnExt", [] { return DfTrsLnExt(2, 1, "MLEKO", "1.5", 'B', 229, 344, 10); }, 1, 1},
      {"DfTrsExitCancel", [] { return DfTrsExitCancel(); }, 1, 1},
      {"DfTrsExitOkStd", [] { return DfTrsExitOkStd(1, "KASA1", 1000, 700); }, 1, 1},
      {"DfTrsExitOkExt", [] { return DfTrsExitOkExt(1, 2, 0, "KASA1", "DZI\xCAKUJEMY", "ZAPRASZAMY", nullptr, 1000, 700); },
       1, 1},
      {"DfTrsExitOkFull",
       [] { return DfTrsExitOkFull(1, 1, 0, 1, 0, "KASA 1", "DZI\xCAKUJEMY", nullptr, nullptr, 2000, 1124, 100); }, 1, 1},
      {"DfTrsXEnd",
       [] {
         return DfTrsXEnd(2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, "KASA1", "A", "B", nullptr, nullptr, nullptr, "T1", "T2", "T3",
                          -100, 500, 1, 2, 3, 4, 5, 6, 7);
       },
       1, 1},
      {"DfTrsCard",
       [&card] {
         return DfTrsCard(1, 0, card[0], card[1], card[2], card[3], card[4], card[5], card[6], card[7], card[8], card[9],
                          1234);
       },
       1, 1},
      {"DfStoCard",
       [&card] {
         return DfStoCard(1, 0, card[0], card[1], card[2], card[3], card[4], card[5], card[6], card[7], card[8], card[9],
                          1234);
       },
       1, 1},
  });
}

TEST_P(LegacyAllocations, ReportsCashAndCashier) {
  const int list8[8] = {100, 200, 300, 400, 500, 600, 700, 800};
  const int list4[4] = {10, 20, 30, 40};
  ExpectNoAllocations({
      {"DfDayRepStd", [] { return DfDayRepStd(); }, 1, 1},
      {"DfDayRepExt", [] { return DfDayRepExt(26, 12, 22); }, 1, 1},
      {"DfFskRep", [] { return DfFskRep(26, 1, 1, 26, 12, 22, 1); }, 1, 1},
      {"DfCshRep", [] { return DfCshRep(1, "ZMIANA1", "ANNA"); }, 1, 1},
      {"DfDBRepStart", [] { return DfDBRepStart(); }, 1, 1},
      {"DfDBRepTest", [] { return DfDBRepTest("PIERWSZY", "DRUGI"); }, 1, 1},
      {"DfDBRepEnd", [] { return DfDBRepEnd(); }, 1, 1},
      {"DfCshRepExt",
       [&] {
         return DfCshRepExt(2, 1, 1, "Z1", "ANNA", "G1A", "G1B", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            "G2A", nullptr, nullptr, nullptr, "G3A", nullptr, nullptr, nullptr, "POCZATEK", "KONIEC", 100,
                            200, list8, list4, list4, 1, 2, 3, 4, 5, "AAAAA", "BBBBB", "CCCCC");
       },
       1, 1},
      {"DfLogin", [] { return DfLogin(1, "ANNA", "0001"); }, 1, 1},
      {"DfLogout", [] { return DfLogout(1, "ANNA", "0001"); }, 1, 1},
      {"DfIncCsh", [] { return DfIncCsh(1, 1015); }, 1, 1},
      {"DfDecCsh", [] { return DfDecCsh(1, 15); }, 1, 1},
      {"DfCshSts", [] { return DfCshSts(1); }, 1, 1},
      {"DfStoCsh", [] { return DfStoCsh(5000); }, 1, 1},
      {"DfOpak", [] { return DfOpak(1, "BUTELKA"); }, 1, 1},
  });
}

TEST_P(LegacyAllocations, SettingsDisplayAndService) {
  const unsigned int rates[4] = {2300, 800, 500, 0};
  const unsigned char flags[4] = {0, 0, 0, 1};
  ExpectNoAllocations({
      {"DfSetHdr", [] { return DfSetHdr(0, "SKLEP U ZORBIKA\rul. Testowa 1"); }, 1, 1},
      {"DfSetPTU", [&rates] { return DfSetPTU(4, rates); }, 1, 1},
      {"DfSetCk", [] { return DfSetCk(2026, 12, 22, 10, 20, 0); }, 1, 1},
      {"DfFeed", [] { return DfFeed(3); }, 1, 1},
      {"DfDSP", [] { return DfDSP(2, "SUMA 12.34"); }, 1, 1},
      {"DfClearDSP", [] { return DfClearDSP(); }, 1, 1},
      {"DfDSPDep", [] { return DfDSPDep(1234); }, 1, 1},
      {"DfSendMDOn", [] { return DfSendMDOn(); }, 1, 1},
      {"DfSendMDOff", [] { return DfSendMDOff(); }, 1, 1},
      {"DfSErMStd", [] { return DfSErMStd(0); }, 1, 1},
      {"DfDSvSetCk", [] { return DfDSvSetCk(2026, 12, 22, 10, 20, 0); }, 1, 1},
      {"DfDSvSetNIP", [] { return DfDSvSetNIP(1, "1234567890"); }, 1, 1},
      {"DfDSvSetNU", [] { return DfDSvSetNU(1, "AB", "12345678", "C"); }, 1, 1},
      {"DfDSvSetPTU", [&] { return DfDSvSetPTU(4, rates, flags); }, 1, 1},
  });
}

TEST_P(LegacyAllocations, QueriesAndControlBytes) {
  unsigned short clock[6] = {};
  char identity1[124] = {}, identity2[124] = {};
  char reply[258] = {};
  unsigned char listCount = 0, status[8] = {}, mode = 2, char1 = 0, char2 = 0, number = 0;
  int amounts1[7] = {}, counter = 0, amounts2[8] = {}, lastAmount = 0;
  char finalText[16] = {};
  ExpectNoAllocations({
      {"DfENQ", [] { return DfENQ(); }, 0x04, 0x04, kEnq, "d"},
      {"DfLastCmdOk", [] { return DfLastCmdOk(); }, 1, 1, kEnq, "d"},
      {"DfDLE", [] { return DfDLE(); }, 0x71, 0x71, kDle, "q"},
      {"DfBel", [] { return DfBel(); }, 1, 1},
      {"DfCAN", [] { return DfCAN(); }, 1, 1},
      {"DfFStRq", [&reply] { return DfFStRq(reply); }, static_cast<int>(kStatusReply.size()),
       static_cast<int>(kStatusReply.size()), kStatusQuery, kStatusReply},
      {"DfFStRqDecode",
       [&] {
         return DfFStRqDecode(&listCount, &status[0], &status[1], &status[2], &status[3], &status[4], &status[5],
                              &status[6], &status[7], amounts1, &counter, amounts2, &lastAmount, finalText);
       },
       1, 1, kStatusQuery, kStatusReply},
      {"DfErNRq", [] { return DfErNRq(); }, 21, 21, kErrorNumberQuery, kErrorNumberReply},
      {"DfSendCk", [&clock] { return DfSendCk(&clock[0], &clock[1], &clock[2], &clock[3], &clock[4], &clock[5]); }, 1,
       1, kClockQuery, kClockReply},
      {"DfIdRq", [&] { return DfIdRq(identity1, identity2); }, 1, 1, kIdentityQuery, kIdentityReply},
      {"DfSErMExt", [&] { return DfSErMExt(&mode, &char1, &char2); }, 1, 1, "2#e", kModeReply},
      {"DfSErSts", [&] { return DfSErSts(&number, &char1, &char2); }, 1, 1, "", "", kRefusalReport},
      {"DfClearInBuff", [] { return DfClearInBuff(); }, 1, 0},
      {"DfClearOutBuff", [] { return DfClearOutBuff(); }, 1, 0},
      {"DfSetRTimeouts", [] { return DfSetRTimeouts(2000, 0); }, 1, 0},
  });
  EXPECT_EQ(counter, 3);
  EXPECT_STREQ(finalText, "ZDF00000001");
  EXPECT_STREQ(identity2, "1.0");
  EXPECT_EQ(number, 21);
}

TEST_P(LegacyAllocations, TextHelpersAndErrorDescriptions) {
  char name[41] = "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF ZA\xAF\xD3\xA3\xC6 G\xCA\x8Cl\xB9 JA\xDC\xD1";
  char field[32] = "CHLEB";
  char description[142] = {}, lastError[256] = {};
  ExpectNoAllocations({
      {"DfWin2Maz", [&name] { return DfWin2Maz(name) == name ? 1 : 0; }, 1, 1},
      {"DfMaz2Win", [&name] { return DfMaz2Win(name) == name ? 1 : 0; }, 1, 1},
      {"DfFillStr", [&field] { return DfFillStr(field, 20, 2, '.', '|') == field ? 1 : 0; }, 1, 1},
      {"DfErrorDescription", [&] { return DfErrorDescription(20, description, lastError); }, 1, 1},
  });
  EXPECT_STREQ(field, "........CHLEB......|");
  EXPECT_NE(description[0], '\0');
}

TEST_P(LegacyAllocations, DisconnectAndConnect) {
  ExpectNoAllocations({
      {"DfDisconnect", [] { return DfDisconnect(); }, 1, 1},
      {"DfConnect", [] { return DfConnect(kPort); }, 1, 1, kStatusQuery, kStatusReply},
  });
}

INSTANTIATE_TEST_SUITE_P(Links, LegacyAllocations, ::testing::Values(Link::kPty, Link::kTcp),
                         [](const ::testing::TestParamInfo<Link>& link) {
                           return link.param == Link::kPty ? std::string("Pty") : std::string("Tcp");
                         });

// The count is live: without this, a counter that saw nothing would pass every
// case above.  The C library's own callers of malloc are seen too.  Each block
// goes through a volatile pointer, so that no allocation is optimised away.
void* volatile kept = nullptr;

TEST(CountingAllocator, SeesEveryWayOfAllocating) {
  if (ZDF_UNDER_VALGRIND) GTEST_SKIP() << kValgrindSkip;
  struct Way {
    const char* what;
    std::function<void()> allocate;
  };
  const Way ways[] = {
      {"malloc", [] { kept = std::malloc(24); std::free(kept); }},
      {"calloc", [] { kept = std::calloc(3, 8); std::free(kept); }},
      {"realloc", [] { kept = std::realloc(nullptr, 24); std::free(kept); }},
      {"new", [] { int* block = new int(1); kept = block; delete static_cast<int*>(kept); }},
      {"new[]", [] { char* block = new char[24]; kept = block; delete[] static_cast<char*>(kept); }},
      {"strdup", [] { kept = strdup("allocated by the C library"); std::free(kept); }},
      {"std::string", [] { std::string s(100, 'x'); kept = &s[0]; }},
  };
  for (const Way& way : ways) {
    zdf_alloc::Arm();
    way.allocate();
    EXPECT_GE(zdf_alloc::Disarm(), 1u) << way.what;
  }
  zdf_alloc::Arm();
  EXPECT_EQ(zdf_alloc::Disarm(), 0u) << "nothing allocated, nothing counted";
}

}  // namespace
