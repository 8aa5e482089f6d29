// The settings and display commands on the wire, byte for byte, through a
// scripted printer on a real pseudo-terminal.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "legacy/default_printer.h"
#include "support/command_frame.h"
#include "support/command_wire.h"
#include "support/pty_printer.h"
#include "zorbikdf.h"

using zdf_test::Framed;
using zdf_test::Hex;

namespace {

using zdf_test::WireCase;

class DeviceSettings : public zdf_test::CommandWire {
 protected:
  // A refused call returns 0, records 0x10 and its text, and writes nothing:
  // the next command's frame is the first thing on the wire.
  void ExpectRefused(const std::function<int()>& call, const std::string& text) {
    // Old bytes have to go first, otherwise they would be compared with the marker frame below.
    printer.ClearReceived();
    EXPECT_EQ(call(), 0);
    EXPECT_EQ(p.Errors().Flags(), 0x10u);
    EXPECT_EQ(std::string(p.Errors().Text()), text);
    // This command is known to write, so the test need not wait for a silence: anything the
    // refused call had sent would stand in front of the marker.
    ASSERT_EQ(DfSendMDOn(), 1);
    std::string marker = Framed("0#x");
    EXPECT_EQ(Hex(printer.WaitReceived(marker.size())), Hex(marker));
  }
};

// Mode, count and number arguments keep their low byte. For the rates a count of 0 means 4, and
// 256 has the low byte 0, so it means 4 as well.
TEST_F(DeviceSettings, PayloadsGoOutFramedWithTheirCheckSum) {
  // 50 characters over the header limit. With mode 255 the payload is "255$f", 250 characters and
  // the closing 0xFF, 256 in all.
  const std::string text300(300, 'h');
  const std::string text250(250, 'h');
  const std::vector<std::uint32_t> rates = {2200, 700, 0, 350};
  // A read past the second rate would leave the vector.
  const std::vector<std::uint32_t> two = {2200, 700};  // exactly the count asked for
  const std::vector<std::uint32_t> odd = {1, 4294967295u, 100, 101};
  // A displayed amount keeps ten characters before its slash: 1234567891 is "12345678.91", eleven
  // characters, and goes out as "12345678.9/".
  ExpectWire({
      {"header", [] { return DfSetHdr(0, "ABC"); }, Framed("0$fABC\xFF")},
      {"header cut to 250", [&] { return DfSetHdr(0, text300.c_str()); }, Framed("0$f" + text250 + "\xFF")},
      {"longest header, 256 characters", [&] { return DfSetHdr(255, text300.c_str()); },
       Framed("255$f" + text250 + "\xFF")},
      {"header mode low byte", [] { return DfSetHdr(256 + 2, ""); }, Framed("2$f\xFF")},
      {"rates, count 0 means 4", [&] { return DfSetPTU(0, rates.data()); }, Framed("4$p22/7/0/3.50/")},
      {"two rates", [&] { return DfSetPTU(2, two.data()); }, Framed("2$p22/7/")},
      {"count 256 acts as 0", [&] { return DfSetPTU(256, rates.data()); }, Framed("4$p22/7/0/3.50/")},
      {"rates unsigned", [&] { return DfSetPTU(4, odd.data()); }, Framed("4$p0.01/42949672.95/1/1.01/")},
      {"clock", [] { return DfSetCk(2004, 7, 15, 9, 5, 0); }, Framed("4;7;15;9;5;0$c")},
      {"feed", [] { return DfFeed(3); }, Framed("3#l")},
      {"feed low byte", [] { return DfFeed(0x1FF); }, Framed("255#l")},
      {"display amount", [] { return DfDSPDep(1234); }, Framed("6$d12.34/")},
      {"display whole amount", [] { return DfDSPDep(100); }, Framed("6$d1/")},
      {"display amount cut to 10", [] { return DfDSPDep(1234567891u); }, Framed("6$d12345678.9/")},
      {"display amount unsigned", [] { return DfDSPDep(4294967295u); }, Framed("6$d42949672.9/")},
      {"#x on", [] { return DfSendMDOn(); }, Framed("0#x")},
      {"#x off", [] { return DfSendMDOff(); }, Framed("1#x")},
      {"error mode", [] { return DfSErMStd(2); }, Framed("2#e")},
      {"error mode low byte", [] { return DfSErMStd(0x1FF); }, Framed("255#e")},
  });
}

// Years before 2000 are sent less 1900 and later ones less 2000, so 1850 gives -50 and 2080 gives
// 80. Each value is first reduced to 16 bits: 67540 becomes 2004 and is sent as 4.
TEST_F(DeviceSettings, ClockYearFieldAndFiveDigitValues) {
  struct Year {
    int year;
    const char* field;
  };
  const Year years[] = {{1850, "-50"}, {1979, "79"}, {1980, "80"}, {1999, "99"}, {2000, "0"},
                        {2079, "79"},  {2080, "80"}, {67540, "4"},  {0, "-1900"}};
  std::vector<WireCase> cases;
  for (const Year& y : years) {
    // The year is captured by value, because ExpectWire makes the calls after this loop has ended.
    cases.push_back({y.field, [y] { return DfSetCk(y.year, 12, 31, 23, 59, 58); },
                     Framed(std::string(y.field) + ";12;31;23;59;58$c")});
  }
  // The longest clock payload, 37 characters, is sent whole.
  cases.push_back({"five-digit fields", [] { return DfSetCk(65535, 65535, 65535, 65535, 65535, 0x1FFFF); },
                   Framed("63535;65535;65535;65535;65535;65535$c")});
  ExpectWire(cases);
}

// 257 has the low byte 1, so it is refused just like mode 1.
TEST_F(DeviceSettings, HeaderModeOneIsRefusedAsFiscalisation) {
  // The literal is split so that the 'b' is not taken as a digit of the escape \xF3.
  const std::string text = "SetHdr(): Pr\xF3" "ba fiskalizacji. . .";
  ExpectRefused([] { return DfSetHdr(1, "ABC"); }, text);
  ExpectRefused([] { return DfSetHdr(257, "ABC"); }, text);
}

TEST_F(DeviceSettings, RatesThatDoNotFitOneFrameAreRefused) {
  // "21$p" and 21 rates of 12 characters: 256, the longest payload framed.
  std::vector<std::uint32_t> rates(21, 4294967295u);
  // 4 characters and 21 times 12 make 256.
  std::string payload = "21$p";
  for (int i = 0; i < 21; ++i) payload += "42949672.95/";
  ExpectWire({{"256 characters", [&] { return DfSetPTU(21, rates.data()); }, Framed(payload)}});

  // 257 characters: "22$p", twenty rates of 12, "1/" and "4294967.95/".
  std::vector<std::uint32_t> over(20, 4294967295u);
  // The last two rates bring the length to exactly one over the limit: 4 + 240 + 2 + 11 = 257. The
  // call is refused as a whole, not cut.
  over.push_back(100);
  over.push_back(429496795);
  ExpectRefused([&] { return DfSetPTU(22, over.data()); }, "SetPTU(): payload too long");
  // The largest count there is, with 12 characters for each rate: 3065 characters.
  std::vector<std::uint32_t> most(255, 4294967295u);
  ExpectRefused([&] { return DfSetPTU(255, most.data()); }, "SetPTU(): payload too long");
}

// Types 2 and 5 send their text, types 1 and 255 send none, so a null pointer is accepted for 255.
// The frame adds 7 bytes to the text, ESC P, the digit, "$d" and the closing pair, so 248
// characters fill 255 bytes.
TEST_F(DeviceSettings, DisplayFramesCarryNoCheckSum) {
  const std::string text248(248, 'd');
  ExpectWire({
      {"text", [] { return DfDSP(2, "HELLO"); }, "\x1BP2$dHELLO\x1B\\"},
      {"type 5 text", [] { return DfDSP(5, "X y"); }, "\x1BP5$dX y\x1B\\"},
      {"type 1 ignores its text", [] { return DfDSP(1, "HELLO"); }, "\x1BP1$d\x1B\\"},
      {"text not read", [] { return DfDSP(255, nullptr); }, "\x1BP255$d\x1B\\"},
      {"type low byte", [] { return DfDSP(256 + 2, "A"); }, "\x1BP2$dA\x1B\\"},
      {"clear", [] { return DfClearDSP(); }, std::string("\x1BP2$d\x0C\x1B\\")},
      {"longest text fills 255 bytes", [&] { return DfDSP(2, text248.c_str()); }, "\x1BP2$d" + text248 + "\x1B\\"},
  });
}

// One character more than the longest text above, 256 bytes with its frame, and nothing is sent.
TEST_F(DeviceSettings, ADisplayTextLongerThanItsFrameIsRefused) {
  const std::string text249(249, 'd');
  ExpectRefused([&] { return DfDSP(5, text249.c_str()); }, "DSP(): text too long");
}

}  // namespace
